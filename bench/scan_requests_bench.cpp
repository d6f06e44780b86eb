// What a discovery or log discovery request from outside every network the node serves costs
// the service's thread, beside a thread that only receives the same datagrams on a plain
// socket. Items are requests; the counter cpu_ns_per_request is the receiving thread's CPU
// time for one (from /proc/self/task/<tid>/schedstat), so the figures of the two are a ratio.
// Each batch of requests ends with one from the node's network that is answered: its reply
// says that the batch has been read.

#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "qorinet_api/log/src/qorinet_log_server.h"
#include "qorinet_api/server/src/QORINetDiscoveryServer.h"
#include "uni/net/udp_socket.h"

#include "loopback_port.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBatch = 100;  // within a socket's default receive buffer
constexpr int kReplyWaitMs = 2000;
const std::string kOutside = "127.1.0.1";  // outside 127.0.0.0/16, the network served here
const uni::IpAddressPairVec kServed {uni::IpAddressPair("127.0.0.1", "255.255.0.0")};

// Nanoseconds the thread has run.
uint64_t runNanoseconds(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    uint64_t ns = 0;
    stat >> ns;
    return ns;
}

// The thread whose name begins with prefix (names are cut at 15 characters); 0 for none.
pid_t threadNamed(const std::string& prefix)
{
    DIR* tasks = ::opendir("/proc/self/task");
    pid_t found = 0;
    while (dirent* entry = tasks != nullptr ? ::readdir(tasks) : nullptr) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind(prefix.substr(0, 15), 0) == 0)
            found = static_cast<pid_t>(std::stoi(entry->d_name));
    }
    if (tasks != nullptr)
        ::closedir(tasks);
    return found;
}

// A datagram socket on address, its port chosen by the system.
std::unique_ptr<uni::UDPSocket> boundSocket(const std::string& address)
{
    auto socket = std::make_unique<uni::UDPSocket>(uni::SocketFlag::Receiver, uni::kFamilyIpv4);
    socket->setLocalAddress(address, 0);
    return socket->open() == 0 ? std::move(socket) : nullptr;
}

// A datagram port on the loopback that is free now; 0 for none.
uint16_t freePort()
{
    const auto probe = boundSocket("127.0.0.1");
    return probe ? boundPort(probe->getDescriptor()) : 0;
}

std::vector<uint8_t> request(uint16_t command, const std::string& address, uint16_t replyPort)
{
    std::vector<uint8_t> message;
    const uint32_t length = qorinet_api::placeScanText(
        message, "<Cmd><NetBase><net-addr>" + address + "</net-addr><net-mask>255.0.0.0</net-mask><port>" +
                     std::to_string(replyPort) + "</port></NetBase></Cmd>");
    qorinet_api::QORINetBase().sealMessage(message.data(), command, length);
    message.resize(qorinet_api::kMessageOverhead + length);
    return message;
}

bool replied(int descriptor)
{
    pollfd ready {descriptor, POLLIN, 0};
    if (::poll(&ready, 1, kReplyWaitMs) != 1)
        return false;
    uint8_t reply[65536];
    return ::recv(descriptor, reply, sizeof reply, 0) > 0;
}

// Batches of requests from outside to servicePort, each followed by one from inside that the
// receiver answers; the receiver's CPU time per request.
void runBatches(benchmark::State& state, uint16_t command, uint16_t servicePort, const std::function<pid_t()>& receiver)
{
    const auto outside = boundSocket(kOutside);
    const auto inside = boundSocket("127.0.0.1");
    const pid_t tid = receiver();
    if (!outside || !inside || tid == 0) {
        state.SkipWithError("no loopback sockets or no receiving thread");
        return;
    }
    const std::vector<uint8_t> fromOutside = request(command, kOutside, boundPort(outside->getDescriptor()));
    const std::vector<uint8_t> fromInside = request(command, "127.0.0.1", boundPort(inside->getDescriptor()));
    sockaddr_in service {};
    service.sin_family = AF_INET;
    service.sin_port = htons(servicePort);
    service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto to = reinterpret_cast<const sockaddr*>(&service);
    uint64_t cpu = 0;
    for (auto _ : state) {
        const uint64_t before = runNanoseconds(tid);
        for (int i = 0; i < kBatch; ++i)
            ::sendto(outside->getDescriptor(), fromOutside.data(), fromOutside.size(), 0, to, sizeof service);
        ::sendto(inside->getDescriptor(), fromInside.data(), fromInside.size(), 0, to, sizeof service);
        if (!replied(inside->getDescriptor())) {
            state.SkipWithError("the request from inside was not answered");
            return;
        }
        cpu += runNanoseconds(tid) - before;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["cpu_ns_per_request"] =
        benchmark::Counter(static_cast<double>(cpu) / static_cast<double>(state.iterations() * kBatch));
}

// The benchmark asks again and again from inside: not what is measured.
qorinet_api::ReplyRateLimiter unbounded()
{
    qorinet_api::ReplyRateLimiter::Limits limits;
    limits.perSource = {1'000'000, 1'000'000};
    limits.total = {1'000'000, 1'000'000};
    return qorinet_api::ReplyRateLimiter(limits, [] { return uint64_t {0}; });
}

void BM_DiscoveryRequestFromOutside(benchmark::State& state)
{
    const uint16_t scanPort = freePort();
    qorinet_api::QORINetDiscoveryServer server(
        [](int, const std::string&) { return std::string("<Cmd><NetBase/></Cmd>"); },
        [](const std::string& address) { return qorinet_api::inServedSubnet(kServed, address); }, unbounded());
    server.setIpConfig(kServed, qorinet_api::QORINetPorts(scanPort - 1u));
    if (scanPort == 0 || server.startServer() != 0) {
        state.SkipWithError("no discovery server on loopback");
        return;
    }
    runBatches(state, qorinet_api::kDiscoveryRequest, scanPort, [] { return threadNamed("QORINet_Discovery_Server"); });
    server.stopServer();
}
BENCHMARK(BM_DiscoveryRequestFromOutside)->UseRealTime();

void BM_LogDiscoveryRequestFromOutside(benchmark::State& state)
{
    const uint16_t scanPort = freePort();
    qorinet_api::QORINetLogServer server([] { return uni::DateTime {}; }, {}, unbounded());
    server.setIpConfig(kServed, qorinet_api::QORINetPorts(scanPort - 3u, scanPort + 7u, scanPort + 2u));
    if (scanPort == 0 || !server.isRunning()) {
        state.SkipWithError("no log server on loopback");
        return;
    }
    runBatches(state, qorinet_api::kLogDiscoveryRequest, scanPort, [] { return threadNamed("QORINet_Log_Server"); });
    server.stopServer();
}
BENCHMARK(BM_LogDiscoveryRequestFromOutside)->UseRealTime();

// The baseline: a thread that receives each datagram as the services do and answers the one
// from inside with a byte.
void BM_RawSocketReceive(benchmark::State& state)
{
    const auto socket = boundSocket("127.0.0.1");
    if (!socket) {
        state.SkipWithError("no loopback socket");
        return;
    }
    std::atomic<pid_t> tid {0};
    std::atomic<bool> stop {false};
    std::thread receiver([&] {
        tid = ::gettid();
        std::vector<uint8_t> buffer(qorinet_api::QORINetDiscoveryServer::kBufferSize);
        while (!stop) {
            pollfd ready {socket->getDescriptor(), POLLIN, 0};
            if (::poll(&ready, 1, 50) != 1)
                continue;
            std::string source;
            int port = 0;
            if (socket->receiveFrom(buffer.data(), buffer.size(), source, port, false) <= 0 || source != "127.0.0.1")
                continue;
            sockaddr_in peer {};
            peer.sin_family = AF_INET;
            peer.sin_port = htons(static_cast<uint16_t>(port));
            peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::sendto(socket->getDescriptor(), "", 1, 0, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
        }
    });
    while (tid == 0)
        std::this_thread::yield();
    runBatches(state, qorinet_api::kDiscoveryRequest, boundPort(socket->getDescriptor()), [&tid] { return tid.load(); });
    stop = true;
    receiver.join();
}
BENCHMARK(BM_RawSocketReceive)->UseRealTime();

} // namespace
