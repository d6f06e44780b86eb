// The release daemon's text answers asked for again and again by one client, as the shipped
// daemon runs them (spawned_daemon.h; QN_DAEMON_PROGRAM measures an earlier build in place):
// board documents through CMD_GETPARAMSTRUCT_STR, the XML documents of "/*" through
// CMD_GETPARAMXML_STR, a property document grown to 4 MB, and a session's approval after one
// that fetched it beside one after a session that did not. Each counts the daemon's minor page
// faults (from its /proc entry) and its CPU time per answer, beside the digest of the same
// reply, which every reply costs the daemon whatever else it does.

#include "qorinet_api/common/src/qorinet_base.h"

#include "spawned_daemon.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using spawned_daemon::Daemon;
using spawned_daemon::daemonClient;
using spawned_daemon::TestClient;
using spawned_daemon::textRequest;

constexpr uint16_t kSetParamXmlStr = 56;
constexpr uint16_t kGetParamStructStr = 49;
constexpr uint16_t kGetParamXmlStr = 57;
constexpr uint16_t kClose = 1;

// Board 0's property document grown by eight values of 460 text nodes of 1,090 bytes each, to
// about 4 MB.
constexpr int kLongValues = 8;
constexpr size_t kLongNodes = 460;
constexpr size_t kLongAnswer = 4'000'000;

// The daemon's minor page faults so far: field 10 of its stat line, counted after the
// parenthesised name, which may hold blanks.
long daemonFaults()
{
    std::ifstream stat("/proc/" + std::to_string(Daemon::instance().pid()) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int k = 3; k < 10 && fields >> field; ++k) {
    }
    long faults = -1;
    fields >> faults;
    return faults;
}

// The daemon's page faults and CPU time per answer from construction to report.
class DaemonCost {
public:
    DaemonCost() : faults_(daemonFaults()), cpu_(Daemon::instance().cpuSeconds()) {}
    void report(benchmark::State& state) const
    {
        if (state.iterations() == 0)
            return;
        const auto answers = static_cast<double>(state.iterations());
        state.counters["daemon_faults_per_answer"] = static_cast<double>(daemonFaults() - faults_) / answers;
        state.counters["daemon_cpu_us_per_answer"] = (Daemon::instance().cpuSeconds() - cpu_) * 1e6 / answers;
    }

private:
    long faults_;
    double cpu_;
};

// One text request's reply, read into a buffer the client keeps (the payload lands at its start
// and it only grows); its result and text length, or a result of -1 when no reply came.
struct TextReply {
    int32_t result = -1;
    uint32_t length = 0;
};

TextReply ask(TestClient& client, uint16_t command, const std::vector<uint8_t>& request, std::vector<uint8_t>& reply)
{
    if (client.send(command, request) <= 0)
        return {};
    uint32_t replied = 0;
    uint32_t length = 0;
    do {
        if (client.receiveStreamMessage(client.socket(), reply, replied, length,
                                        qorinet_api::ReceiveLimits::commandConnection())
            <= 0)
            return {};
    } while ((replied & qorinet_api::kHeartbeatBit) != 0);
    if (length < 4)
        return {};
    TextReply text;
    std::memcpy(&text.result, reply.data(), sizeof text.result);
    if (length >= 8)
        std::memcpy(&text.length, reply.data() + 4, sizeof text.length);
    return text;
}

std::string longValue(const std::string& name)
{
    const std::string node = "&lt;t&gt;" + std::string(1090, 'x') + "&lt;/t&gt;";
    std::string text = "&lt;" + name + "&gt;";
    for (size_t k = 0; k < kLongNodes; ++k)
        text += node;
    return text + "&lt;/" + name + "&gt;";
}

// Board 0's property document grown to about 4 MB, or (short) its long values emptied again.
bool setLongValues(TestClient& client, bool grown)
{
    std::vector<uint8_t> reply;
    for (int value = 0; value < kLongValues; ++value) {
        const std::string name = "Long" + std::to_string(value);
        const std::string text = grown ? longValue(name) : "&lt;" + name + "/&gt;";
        if (ask(client, kSetParamXmlStr, textRequest("BoardId0/BoardProperties", name, text), reply).result != 0)
            return false;
    }
    return true;
}

const std::vector<uint8_t>& propertiesRequest()
{
    static const std::vector<uint8_t> request = textRequest("BoardId0", "BoardProperties");
    return request;
}

// The client's answers of the requests in turn, each answered 0 with a text at least minimum
// long.
void fetchInTurn(benchmark::State& state, TestClient& client, uint16_t command,
                 const std::vector<std::vector<uint8_t>>& requests, size_t minimum = 1)
{
    std::vector<uint8_t> reply;
    for (const auto& request : requests) {
        const TextReply first = ask(client, command, request, reply);
        if (first.result != 0 || first.length < minimum) {
            state.SkipWithError("a document was not answered");
            return;
        }
    }
    size_t bytes = 0;
    size_t next = 0;
    const DaemonCost cost;
    for (auto _ : state) {
        const TextReply answer = ask(client, command, requests[next], reply);
        if (answer.result != 0) {
            state.SkipWithError("a document was not answered");
            break;
        }
        bytes += answer.length;
        next = (next + 1) % requests.size();
    }
    cost.report(state);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_BoardDocuments(benchmark::State& state)
{
    const std::unique_ptr<TestClient> client = daemonClient(state);
    if (!client)
        return;
    std::vector<std::vector<uint8_t>> requests;
    for (int board = 0; board < 4; ++board)
        requests.push_back(textRequest("BoardId" + std::to_string(board), "BoardProperties"));
    fetchInTurn(state, *client, kGetParamStructStr, requests);
}
BENCHMARK(BM_BoardDocuments)->UseRealTime();

void BM_XmlDocuments(benchmark::State& state)
{
    const std::unique_ptr<TestClient> client = daemonClient(state);
    if (!client)
        return;
    const std::string target = state.range(0) == 0 ? "BoardID0/boardproperties" : "EnclosureID0/EncProperties";
    fetchInTurn(state, *client, kGetParamXmlStr, {textRequest(target, "/*")});
    state.SetLabel(target);
}
BENCHMARK(BM_XmlDocuments)->Arg(0)->Arg(1)->UseRealTime();

// The 4 MB document asked for again in one session: once the session's first answer wrote the
// node's room, an answer costs its print and no page fault.
void BM_RepeatedLongFetch(benchmark::State& state)
{
    const std::unique_ptr<TestClient> client = daemonClient(state);
    if (!client)
        return;
    if (!setLongValues(*client, true)) {
        state.SkipWithError("the property document did not grow");
        return;
    }
    fetchInTurn(state, *client, kGetParamStructStr, {propertiesRequest()}, kLongAnswer);
    setLongValues(*client, false);
}
BENCHMARK(BM_RepeatedLongFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

// What every reply of that length costs its sender in any case.
void BM_LongReplyDigest(benchmark::State& state)
{
    const qorinet_api::QORINetBase framing;
    const std::vector<uint8_t> payload(kLongAnswer, 'x');
    qorinet_api::QORINetMessageHeader header {};
    uint8_t digest[qorinet_api::kDigestSize];
    for (auto _ : state) {
        framing.computeDigest(digest, &header, payload.data(), static_cast<uint32_t>(payload.size()));
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_LongReplyDigest)->Unit(benchmark::kMillisecond);

// A session's approval, the previous session having fetched the 4 MB document (range 1) or not
// (range 0) and ended with its close notice.
void BM_ApprovalAfterSession(benchmark::State& state)
{
    const bool afterLong = state.range(0) != 0;
    {
        const std::unique_ptr<TestClient> grower = daemonClient(state);
        if (!grower || !setLongValues(*grower, afterLong)) {
            state.SkipWithError("the property document did not change");
            return;
        }
    }
    std::vector<uint8_t> reply;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TestClient> previous = daemonClient(state);
        if (!previous || ask(*previous, kGetParamStructStr, propertiesRequest(), reply).result != 0) {
            state.SkipWithError("the previous session's fetch was not answered");
            break;
        }
        previous->send(kClose, {});
        previous->close();
        state.ResumeTiming();
        if (!Daemon::instance().approvedClient()) {
            state.SkipWithError("no approval");
            break;
        }
    }
    state.SetLabel(afterLong ? "after a 4 MB fetch" : "after a short session");
}
BENCHMARK(BM_ApprovalAfterSession)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
