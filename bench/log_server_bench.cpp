// Log records from addLogRecord to a loopback log client, beside writing the same texts,
// length-prefixed, on a raw loopback socket. Items are records; the argument is the burst of
// records per iteration (the server sends what has queued at least every 50 ms).

#include "qorinet_api/log/src/qorinet_log_server.h"
#include "uni/net/tcp_socket.h"
#include "uni/net/udp_socket.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both benchmarks send this 71-byte text, so their items per second compare directly; with its
// 4-byte length word a record takes 75 bytes.
const std::string kRecordText = "QNSRV board 3: acquisition started, 16 channels at 10000 Hz, block 1024";

// Reads back the port the system chose for a socket bound to port 0. The kernel stores it in
// network byte order, hence the ntohs.
uint16_t boundPort(int descriptor)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

template <class Socket>
uint16_t freePort(uint32_t flags)
{
    Socket probe(flags, uni::kFamilyIpv4);
    probe.setLocalAddress("127.0.0.1", 0);
    // The port is read while the probe is still open; a result of 0 means the open failed.
    return probe.open() == 0 ? boundPort(probe.getDescriptor()) : 0;
}

// Counts the records of the batches that arrive.
void countRecords(uni::TCPSocket& socket, std::atomic<int64_t>& received)
{
    qorinet_api::QORINetBase framing;
    std::vector<uint8_t> payload;
    uint32_t command = 0;
    uint32_t length = 0;
    // Reading ends when the receive returns zero or less, or at the first message that is not a
    // log batch.
    while (framing.receiveStreamMessage(socket, payload, command, length,
                                        qorinet_api::ReceiveLimits::commandConnection())
           > 0) {
        if (command != qorinet_api::kLogBatch)
            break;
        int64_t records = 0;
        // A batch is a run of length words, each followed by its text. Two 71-byte texts make 150
        // bytes: `at` goes 0, 75, 150 and the loop ends with two records. The test keeps the
        // length word inside the payload, and memcpy is needed because offsets such as 75 are
        // unaligned.
        for (uint32_t at = 0; at + 4 <= length; ++records) {
            uint32_t size = 0;
            std::memcpy(&size, payload.data() + at, 4);
            at += 4 + size;
        }
        received += records;
    }
}

void waitFor(const std::atomic<int64_t>& received, int64_t target)
{
    while (received.load() < target)
        std::this_thread::yield();
}

void BM_LogServerToClient(benchmark::State& state)
{
    const uint16_t scanPort = freePort<uni::UDPSocket>(0x110);
    const uint16_t logPort = freePort<uni::TCPSocket>(0x140);
    qorinet_api::QORINetLogServer server;
    server.setIpConfig({uni::IpAddressPair("127.0.0.1", "255.0.0.0")},
                       qorinet_api::QORINetPorts(scanPort - 3u, scanPort + 7u, logPort));
    uni::TCPSocket client(0x30, uni::kFamilyIpv4);
    client.setPeerAddress("127.0.0.1", logPort);
    // Leaving here is possible without a join because the reader thread does not exist yet.
    if (!server.isRunning() || client.connect() != 0) {
        state.SkipWithError("no log server on loopback");
        return;
    }
    std::atomic<int64_t> received {0};
    std::thread reader([&] {
        countRecords(client, received);
        client.close();  // ends the server's drain after its close notice
    });
    // Running total over all iterations, as `received` is never reset: with bursts of 1000 the
    // second iteration waits for 2000.
    int64_t sent = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i)
            server.addLogRecord(kRecordText);
        sent += state.range(0);
        // Waiting inside the timed loop makes the figure cover delivery to the client, not just
        // the queueing.
        waitFor(received, sent);
    }
    // Must come before the join: the reader sits in a blocking receive until the server ends the
    // connection.
    server.stopServer();
    reader.join();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LogServerToClient)->Arg(1000)->Arg(20000)->UseRealTime();

// The baseline: the same texts with their length words, one write each, on a plain connection.
void BM_RawSocketRecords(benchmark::State& state)
{
    uni::TCPSocket listener(0x140, uni::kFamilyIpv4);
    listener.setLocalAddress("127.0.0.1", 0);
    uni::TCPSocket client(0x30, uni::kFamilyIpv4);
    uni::TCPSocket server(0, uni::kFamilyIpv4);
    if (listener.open() != 0) {
        state.SkipWithError("no listener");
        return;
    }
    client.setPeerAddress("127.0.0.1", boundPort(listener.getDescriptor()));
    // One thread can do both in this order, since the kernel completes the handshake from the
    // listen queue before accept is called.
    if (client.connect() != 0 || server.accept(listener) != 0) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const auto size = static_cast<uint32_t>(kRecordText.size());
    std::vector<uint8_t> record(4 + size);
    std::memcpy(record.data(), &size, 4);
    std::memcpy(record.data() + 4, kRecordText.data(), size);
    std::atomic<int64_t> received {0};
    std::thread reader([&] {
        std::vector<uint8_t> buffer(record.size());
        while (client.receive(buffer.data(), buffer.size(), false) > 0)
            ++received;
    });
    int64_t sent = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i)
            server.send(record.data(), record.size());
        sent += state.range(0);
        waitFor(received, sent);
    }
    // Shutdown wakes the reader with an end of stream but keeps the descriptor valid while that
    // thread may still be using it.
    server.close();
    ::shutdown(client.getDescriptor(), SHUT_RDWR);
    reader.join();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawSocketRecords)->Arg(1000)->Arg(20000)->UseRealTime();

} // namespace
