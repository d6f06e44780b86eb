// Sample blocks from the library's buffer to a loopback data client through the version-2
// and version-1 data servers (polling a fake sample ring that always has data), beside raw loopback TCP
// writes of the same block sizes in the same run. Each polling pass finds 128 blocks; the pass
// rate is bound by the server loop's 5 ms client check, so small blocks measure that cadence.

#include "qorinet_api/server/src/QORINetDataServer.h"
#include "qorinet_api/server/src/qorinet_data_server_v2.h"
#include "qorinet_api/server/src/test/fake_data_library.h"

#include "loopback_port.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

int connectTo(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until the wanted number of bytes has arrived; false when the connection ended.
bool drain(int fd, std::vector<char>& buffer, size_t bytes)
{
    while (bytes > 0) {
        const ssize_t got = ::recv(fd, buffer.data(), std::min(buffer.size(), bytes), 0);
        if (got <= 0)
            return false;
        bytes -= static_cast<size_t>(got);
    }
    return true;
}

constexpr size_t kBytesPerIteration = 8u << 20;

void BM_RawLoopbackBlocks(benchmark::State& state)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    const int client = connectTo(boundPort(listener));
    const int server = ::accept(listener, nullptr, nullptr);
    std::atomic<bool> done {false};
    const std::vector<char> block(static_cast<size_t>(state.range(0)), 'd');
    std::thread writer([&] {
        while (!done) {
            if (::send(server, block.data(), block.size(), MSG_NOSIGNAL) <= 0)
                break;
        }
    });
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        if (!drain(client, buffer, kBytesPerIteration)) {
            state.SkipWithError("connection ended");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytesPerIteration));
    done = true;
    ::shutdown(server, SHUT_RDWR);
    writer.join();
    ::close(client);
    ::close(server);
    ::close(listener);
}

// One board of 64-byte scans whose ring always holds 128 blocks; answers the block samples.
int prepareRing(qn_datafake::FakeDataLibrary& library, int blockBytes)
{
    const int scan = 64;
    const int blockSamples = blockBytes / scan;
    library.setRing(0, scan, blockBytes * 256);
    library.with([&](auto& boards) {
        boards[0].available = blockSamples * 128;
        return 0;
    });
    return blockSamples;
}

// Reads kBytesPerIteration per iteration from the streaming server.
void measureStream(benchmark::State& state, int client, std::vector<char>& buffer)
{
    for (auto _ : state) {
        if (!drain(client, buffer, kBytesPerIteration)) {
            state.SkipWithError("connection ended");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytesPerIteration));
}

void BM_DataServerBlocks(benchmark::State& state)
{
    qn_datafake::FakeDataLibrary library(1);
    const int blockSamples = prepareRing(library, static_cast<int>(state.range(0)));
    // A port the system chose, free again for the server's listener.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const uint16_t port = boundPort(probe);
    ::close(probe);

    qorinet_api::QorinetDataServerV2 server(0, false);
    server.configure({uni::IpAddressPair("127.0.0.1", std::string("255.0.0.0"))},
                     qorinet_api::QORINetPorts(port - 10, port));
    server.start();
    server.setBoardCount(1);
    server.configureDaq(0, static_cast<uint32_t>(blockSamples));
    server.connectionUp(0x20200, "127.0.0.1", 0);
    const int client = connectTo(port);
    std::vector<char> buffer(1 << 20);
    if (client < 0 || !drain(client, buffer, 76)) {
        state.SkipWithError("no data connection");
        return;
    }
    server.startAcquisition(0);
    measureStream(state, client, buffer);
    server.stopAcquisition(0);
    server.stop();
    ::close(client);
}

// Version 1 connects out to the client's data port.
void BM_DataServerV1Blocks(benchmark::State& state)
{
    qn_datafake::FakeDataLibrary library(1);
    const int blockSamples = prepareRing(library, static_cast<int>(state.range(0)));
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);

    qorinet_api::QORINetDataServer server(0);
    server.configure({uni::IpAddressPair("127.0.0.1", std::string("255.0.0.0"))}, qorinet_api::QORINetPorts());
    server.start();
    server.setBoardCount(1);
    server.configureDaq(0, static_cast<uint32_t>(blockSamples));
    server.connectionUp(0x10000, "127.0.0.1", boundPort(listener));
    const int client = ::accept(listener, nullptr, nullptr);
    std::vector<char> buffer(1 << 20);
    if (client < 0 || !drain(client, buffer, 76)) {
        state.SkipWithError("no data connection");
        ::close(listener);
        return;
    }
    server.startAcquisition(0);
    measureStream(state, client, buffer);
    server.stopAcquisition(0);
    ::close(client);
    ::close(listener);
}

BENCHMARK(BM_RawLoopbackBlocks)->Arg(4096)->Arg(65536)->UseRealTime();
BENCHMARK(BM_DataServerBlocks)->Arg(4096)->Arg(65536)->UseRealTime();
BENCHMARK(BM_DataServerV1Blocks)->Arg(4096)->Arg(65536)->UseRealTime();

} // namespace
