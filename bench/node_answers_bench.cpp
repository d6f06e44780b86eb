// The release daemon's answers while one client or a few peers work it hard, as the end-to-end
// tests apps/qorinet_srv/test/e2e/hostile_client.py and hostile_peers.py drive it: a fresh
// client's approval (refused beside the approved client) and the approved client's requests
// are each answered within a second. Those tests bound a sanitized daemon on a loaded machine;
// here the release daemon (spawned_daemon.h) holds the second itself. Every benchmark measures
// the same answer first with nothing else going on, so the figure is also a ratio; one whose
// slowest answer took a second or more gives up with an error that names it.

#include "qorinet_api/common/src/qorinet_base.h"

#include "spawned_daemon.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using spawned_daemon::daemonClient;
using spawned_daemon::Frame;
using spawned_daemon::median;
using spawned_daemon::seconds;
using spawned_daemon::TestClient;
using spawned_daemon::textRequest;
using Clock = std::chrono::steady_clock;

// How answers are spread over the work they stand beside: the time the work has to get going
// before the first answer, and the pause after each answer.
struct Pace {
    Clock::duration settle {};
    Clock::duration spacing {};
};

constexpr double kLineSeconds = 1.0;
constexpr int kIdleAnswers = 30;
constexpr int kAnswers = 200;
// Fresh approvals come this far apart while one client works the node: two hundred of them
// over its work of a few seconds, as in hostile_client.py.
constexpr Pace kBesideClient {{}, std::chrono::milliseconds(15)};

constexpr uint16_t kClientInfo = 17;
constexpr uint16_t kSetParamI32 = 32;
constexpr uint16_t kGetParamI32 = 33;
constexpr uint16_t kSetParamStructStr = 48;
constexpr uint16_t kGetParamStructStr = 49;
constexpr uint16_t kSetParamXmlStr = 56;
constexpr uint16_t kGetParamXmlStr = 57;
constexpr uint32_t kOpenBoard = 1;
constexpr uint32_t kBufferBlockCount = 263;
constexpr uint32_t kBaseEepromWrite = 1025;
constexpr uint32_t kSessionRefused = 700007;
constexpr int32_t kParamInvalid = 100007;
// A hostile request may take its time before it is refused; an answer to measure may not.
constexpr int kHostileReplyAttempts = 300;

const std::string kProperties = "BoardId0/BoardProperties";



std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

std::string repeated(const std::string& part, size_t times)
{
    std::string out;
    out.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

std::string element(const std::string& name, size_t children)
{
    return "<" + name + ">" + repeated("<p/>", children) + "</" + name + ">";
}

std::vector<uint8_t> words(uint32_t first, uint32_t second, int32_t third)
{
    std::vector<uint8_t> out(12);
    std::memcpy(out.data(), &first, 4);
    std::memcpy(out.data() + 4, &second, 4);
    std::memcpy(out.data() + 8, &third, 4);
    return out;
}

// The reply to one request; a result below 1 when none came.
Frame ask(TestClient& client, uint16_t command, const std::vector<uint8_t>& payload,
          int attempts = kHostileReplyAttempts)
{
    if (client.send(command, payload) <= 0)
        return {};
    return client.receive(attempts);
}

// The result of a text set or of a command set (CMD_SETPARAM_I32); -1 when no reply came.
int32_t resultOf(const Frame& reply)
{
    return reply.result > 0 && reply.payload.size() >= 4 ? static_cast<int32_t>(reply.u32(0)) : -1;
}

int32_t setXml(TestClient& client, const std::string& target, const std::string& item, const std::string& value)
{
    return resultOf(ask(client, kSetParamXmlStr, textRequest(target, item, escaped(value))));
}

int32_t setStruct(TestClient& client, const std::string& target, const std::string& item, const std::string& value)
{
    return resultOf(ask(client, kSetParamStructStr, textRequest(target, item, escaped(value))));
}

// The text a text get answers; empty when it failed.
std::string getStruct(TestClient& client, const std::string& target, const std::string& item)
{
    const Frame reply = ask(client, kGetParamStructStr, textRequest(target, item));
    if (resultOf(reply) != 0 || reply.payload.size() < 8)
        return {};
    return {reply.payload.begin() + 8, reply.payload.begin() + 8 + std::min<size_t>(reply.u32(4), reply.payload.size() - 8)};
}

// The base EEPROM text with a chain of that many elements inside its "BoardFeatures"; empty
// when it holds none.
std::string withChain(std::string base, size_t levels)
{
    const std::string chain = repeated("<c>", levels) + repeated("</c>", levels);
    const std::string open = "<BoardFeatures>";
    const std::string empty = "<BoardFeatures />";
    if (const size_t at = base.find(open); at != std::string::npos)
        return base.insert(at + open.size(), chain);
    if (const size_t at = base.find(empty); at != std::string::npos)
        return base.replace(at, empty.size(), open + chain + "</BoardFeatures>");
    return {};
}

int32_t command(TestClient& client, uint32_t code)
{
    return resultOf(ask(client, kSetParamI32, words(0, code, 0)));
}

// One answer to measure: its seconds, below 0 when it did not come as it should.
using Answer = std::function<double()>;

// A fresh client's approval, which the node refuses beside the approved client.
double refusedApproval(uint16_t port)
{
    const auto start = Clock::now();
    TestClient client(port, spawned_daemon::kNodeAddress);
    if (!client.connected() || client.sendClientInfo("<data_port>9</data_port>") <= 0)
        return -1;
    const Frame reply = client.receive(50);
    if (reply.result <= 0 || reply.command != (kClientInfo | qorinet_api::kReplyBit) || reply.u32(0) != kSessionRefused)
        return -1;
    return seconds(Clock::now() - start);
}

// A request of the approved client: CMD_GETPARAM_I32 of board 0's block count.
double approvedRequest(TestClient& client)
{
    const auto start = Clock::now();
    const std::vector<uint8_t> request = words(0, kBufferBlockCount, 0);
    const Frame reply = ask(client, kGetParamI32, {request.begin(), request.begin() + 8}, 50);
    return reply.result > 0 && reply.payload.size() == 16 ? seconds(Clock::now() - start) : -1;
}

// The seconds of that many answers; empty when one did not come.
std::vector<double> answers(const Answer& answer, int count)
{
    std::vector<double> times;
    for (int n = 0; n < count; ++n) {
        times.push_back(answer());
        if (times.back() < 0)
            return {};
    }
    return times;
}

// The counters of answers measured beside a baseline of the same answers; gives up with an error
// when the slowest took a second or more.
void reportAnswers(benchmark::State& state, const std::vector<double>& busy, const std::vector<double>& idle)
{
    const double slowest = *std::max_element(busy.begin(), busy.end());
    state.counters["answer_ms"] = median(busy) * 1e3;
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["idle_ms"] = median(idle) * 1e3;
    state.counters["ratio"] = median(busy) / median(idle);
    if (slowest >= kLineSeconds)
        state.SkipWithError(("an answer took " + std::to_string(slowest) + " s, past the second").c_str());
}

// Each iteration one answer, timed by hand, while `work` runs again and again on a thread of its
// own (it answers false when the node did not answer it as it should). Counters: the median and
// slowest answer meanwhile, the median answer before the work began, their ratio, and the
// rounds of work done.
void answersBeside(benchmark::State& state, const Answer& answer, const std::function<bool()>& work, Pace pace = {})
{
    const std::vector<double> idle = answers(answer, kIdleAnswers);
    if (idle.empty()) {
        state.SkipWithError("an answer of the idle node did not come");
        return;
    }
    std::atomic<bool> stop {false};
    std::atomic<bool> failed {false};
    std::atomic<long> rounds {0};
    std::thread worker([&] {
        while (!stop) {
            if (!work()) {
                failed = true;
                return;
            }
            ++rounds;
        }
    });
    std::this_thread::sleep_for(pace.settle);
    std::vector<double> busy;
    for (auto _ : state) {
        const double waited = answer();
        if (waited < 0 || failed) {
            state.SkipWithError(failed ? "the node did not answer the work as it should" : "an answer did not come");
            break;
        }
        state.SetIterationTime(waited);
        busy.push_back(waited);
        std::this_thread::sleep_for(pace.spacing);
    }
    stop = true;
    worker.join();
    if (busy.empty())
        return;
    state.counters["work_rounds"] = static_cast<double>(rounds);
    reportAnswers(state, busy, idle);
}

// The approved client with board 0 open; null, the benchmark given up, when there is none.
std::unique_ptr<TestClient> workingClient(benchmark::State& state)
{
    auto client = daemonClient(state);
    if (client)
        command(*client, kOpenBoard); // a board that stayed open answers so as well
    return client;
}

uint16_t daemonPort()
{
    return spawned_daemon::Daemon::instance().port();
}

// --- one client's work -------------------------------------------------------------------

// Fresh approvals while the approved client sends an XPath text that the node refuses for the
// work it would take, on an element of 100,000 children: the worst of hostile_client.py.
void BM_ApprovalBesideRefusedXPath(benchmark::State& state)
{
    auto client = workingClient(state);
    if (!client)
        return;
    if (setXml(*client, kProperties, "HuntWide", element("HuntWide", 100'000)) != 0) {
        state.SkipWithError("the wide element was not taken");
        return;
    }
    std::string unionText;
    for (int branch = 0; branch < 1000; ++branch)
        unionText += branch == 0 ? "*" : "|*";
    const std::vector<uint8_t> hostile = textRequest(kProperties + "/HuntWide", escaped("count(" + unionText + ")"));
    answersBeside(state, [] { return refusedApproval(daemonPort()); },
                  [&] { return resultOf(ask(*client, kGetParamXmlStr, hostile)) == kParamInvalid; }, kBesideClient);
}
BENCHMARK(BM_ApprovalBesideRefusedXPath)->UseManualTime()->Iterations(kAnswers)->Unit(benchmark::kMillisecond);

// Fresh approvals while the approved client hands board 0 its base EEPROM document with a chain
// of 100,000 nested elements, refused, and writes the base EEPROM back (command 1025).
void BM_ApprovalBesideRefusedDeepDocument(benchmark::State& state)
{
    auto client = workingClient(state);
    if (!client)
        return;
    const std::string base = withChain(getStruct(*client, "BoardId0", "baseeeprom"), 100'000);
    if (base.empty()) {
        state.SkipWithError("no BoardFeatures in the base EEPROM document");
        return;
    }
    answersBeside(state, [] { return refusedApproval(daemonPort()); }, [&] {
        return setStruct(*client, "BoardId0", "baseeeprom", base) == kParamInvalid
               && command(*client, kBaseEepromWrite) == 0;
    }, kBesideClient);
}
BENCHMARK(BM_ApprovalBesideRefusedDeepDocument)->UseManualTime()->Iterations(kAnswers)->Unit(benchmark::kMillisecond);

// Command 1025 (the base EEPROM written back, with its copy on disk) after board 0 refused its
// base EEPROM document with chains of 25,000 and 100,000 nested elements, beside the same
// command before.
void BM_BaseEepromWriteBackAfterRefusedDeepDocuments(benchmark::State& state)
{
    auto client = workingClient(state);
    if (!client)
        return;
    const Answer writeBack = [&] {
        const auto start = Clock::now();
        return command(*client, kBaseEepromWrite) == 0 ? seconds(Clock::now() - start) : -1.0;
    };
    const std::vector<double> idle = answers(writeBack, kIdleAnswers);
    const std::string base = withChain(getStruct(*client, "BoardId0", "baseeeprom"), 0);
    for (const size_t levels : {25'000, 100'000}) {
        if (base.empty() || setStruct(*client, "BoardId0", "baseeeprom", withChain(base, levels)) != kParamInvalid) {
            state.SkipWithError("the deep document was not refused");
            return;
        }
    }
    std::vector<double> busy;
    for (auto _ : state) {
        busy.push_back(writeBack());
        if (busy.back() < 0 || idle.empty()) {
            state.SkipWithError("command 1025 failed");
            return;
        }
        state.SetIterationTime(busy.back());
    }
    reportAnswers(state, busy, idle);
}
BENCHMARK(BM_BaseEepromWriteBackAfterRefusedDeepDocuments)
    ->UseManualTime()->Iterations(kIdleAnswers)->Unit(benchmark::kMillisecond);

// Fresh approvals while the approved client adds elements that the node refuses: one of a
// million children, and the longest value a set takes, which is parsed before the document's
// bound refuses it (two elements of 100,000 children bring the document near its bound first;
// the second is refused when an earlier benchmark left one as large).
void BM_ApprovalBesideRefusedElements(benchmark::State& state)
{
    auto client = workingClient(state);
    if (!client)
        return;
    for (const char* name : {"Fits0", "Fits1"})
        setXml(*client, kProperties, name, element(name, 100'000));
    const std::string huge = element("Hostile", 1'000'000);
    const std::string longest = element("Hostile", (512 * 1024 - 64) / 4);
    answersBeside(state, [] { return refusedApproval(daemonPort()); }, [&] {
        return setXml(*client, kProperties, "Hostile", huge) == kParamInvalid
               && setXml(*client, kProperties, "Hostile", longest) == kParamInvalid;
    }, kBesideClient);
}
BENCHMARK(BM_ApprovalBesideRefusedElements)->UseManualTime()->Iterations(kAnswers)->Unit(benchmark::kMillisecond);

// --- peers that are never approved ---------------------------------------------------------

constexpr int kPeers = 2;
constexpr auto kTrickleGap = std::chrono::milliseconds(900);
constexpr auto kRejectedHeld = std::chrono::seconds(5);

// Sleeps in slices, so that a peer sees the stop at once.
bool pause(const std::atomic<bool>& stop, Clock::duration span)
{
    const auto end = Clock::now() + span;
    while (!stop && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !stop;
}

// Seven bytes of a header, one every 0.9 s, then a new connection.
void tricklingPeer(const std::atomic<bool>& stop)
{
    std::vector<uint8_t> header(qorinet_api::kMessageOverhead);
    qorinet_api::QORINetBase().sealMessage(header.data(), kClientInfo, 0);
    while (!stop) {
        TestClient peer(daemonPort(), spawned_daemon::kNodeAddress);
        for (size_t byte = 0; byte < 7 && pause(stop, kTrickleGap); ++byte)
            if (peer.socket().send(&header[byte], 1) != 1)
                break;
    }
}

// A client information the node refuses, its refusal and close notice read, the connection held
// open for a few seconds while the next one does the same.
void rejectedPeer(const std::atomic<bool>& stop)
{
    const std::string refused = "<Cmd><Nobody/></Cmd>";
    std::vector<uint8_t> request(8 + refused.size(), 0);
    const auto length = static_cast<uint32_t>(refused.size());
    std::memcpy(request.data() + 4, &length, sizeof length);
    std::memcpy(request.data() + 8, refused.data(), refused.size());
    std::vector<std::pair<std::unique_ptr<TestClient>, Clock::time_point>> held;
    while (!stop) {
        auto peer = std::make_unique<TestClient>(daemonPort(), spawned_daemon::kNodeAddress);
        if (peer->send(kClientInfo, request) > 0) {
            peer->receive(5);
            peer->receive(5);
        }
        held.emplace_back(std::move(peer), Clock::now());
        held.erase(std::remove_if(held.begin(), held.end(),
                                  [](const auto& entry) { return Clock::now() - entry.second > kRejectedHeld; }),
                   held.end());
        pause(stop, std::chrono::milliseconds(50));
    }
}

// Batches of requests, no answer ever read; once the node takes no more, the connection is held
// until the node ends it, then a new one.
void unreadPeer(const std::atomic<bool>& stop)
{
    const std::vector<uint8_t> request = words(0, kBufferBlockCount, 0);
    std::vector<uint8_t> frame(8 + qorinet_api::kMessageOverhead);
    std::memcpy(frame.data() + 8, request.data(), 8);
    qorinet_api::QORINetBase().sealMessage(frame.data(), kGetParamI32, 8);
    std::vector<uint8_t> batch;
    for (int n = 0; n < 100; ++n)
        batch.insert(batch.end(), frame.begin(), frame.end());
    while (!stop) {
        TestClient peer(daemonPort(), spawned_daemon::kNodeAddress);
        const int descriptor = peer.socket().getDescriptor();
        const timeval sendTimeout {1, 0};
        ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
        while (!stop && ::send(descriptor, batch.data(), batch.size(), MSG_NOSIGNAL) > 0) {
        }
        pollfd ended {descriptor, POLLRDHUP, 0};
        while (!stop && ::poll(&ended, 1, 100) == 0) {
        }
    }
}

using Peer = void (*)(const std::atomic<bool>&);

// The answer measured while kPeers peers are at it, the idle figure first: the peers get two
// trickle gaps to be at it, and the answers are spread over a few seconds.
void besidePeers(benchmark::State& state, Peer peer, const Answer& answer)
{
    std::atomic<bool> stop {false};
    std::vector<std::thread> peers;
    bool started = false;
    const std::function<bool()> work = [&] {
        if (!started) {
            started = true;
            for (int n = 0; n < kPeers; ++n)
                peers.emplace_back(peer, std::cref(stop));
        }
        return pause(stop, std::chrono::milliseconds(100));
    };
    answersBeside(state, answer, work, {2 * kTrickleGap, std::chrono::milliseconds(10)});
    stop = true;
    for (std::thread& thread : peers)
        thread.join();
}

void BM_ApprovalBesidePeers(benchmark::State& state, Peer peer)
{
    auto client = workingClient(state);
    if (client)
        besidePeers(state, peer, [] { return refusedApproval(daemonPort()); });
}

void BM_RequestBesidePeers(benchmark::State& state, Peer peer)
{
    auto client = workingClient(state);
    if (client)
        besidePeers(state, peer, [&] { return approvedRequest(*client); });
}

BENCHMARK_CAPTURE(BM_ApprovalBesidePeers, trickling, tricklingPeer)
    ->UseManualTime()->Iterations(kAnswers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RequestBesidePeers, trickling, tricklingPeer)
    ->UseManualTime()->Iterations(2 * kAnswers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ApprovalBesidePeers, rejected, rejectedPeer)
    ->UseManualTime()->Iterations(kAnswers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RequestBesidePeers, rejected, rejectedPeer)
    ->UseManualTime()->Iterations(2 * kAnswers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ApprovalBesidePeers, unread, unreadPeer)
    ->UseManualTime()->Iterations(kAnswers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RequestBesidePeers, unread, unreadPeer)
    ->UseManualTime()->Iterations(2 * kAnswers)->Unit(benchmark::kMillisecond);

} // namespace
