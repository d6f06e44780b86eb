// Sample blocks from the library's buffer to a loopback data client through the version-2
// and version-1 data servers (polling a fake sample ring), beside two plain senders of the same
// blocks, taken from the same ring, in the same run: one send per block, and one send per
// contiguous run of blocks, the fewest the ring allows. A polling pass finds up to 128 blocks;
// the ring's acquisition keeps kLeadBytes ahead of what the client has read, as a board whose
// rate matches the link would, so the server's queue neither runs dry nor trips its fill limit.
// Every receiving side reads into page-aligned memory: a buffer at an odd offset halves what
// loopback TCP moves, whichever side it lies on.

#include "qorinet_api/server/src/QORINetDataServer.h"
#include "qorinet_api/server/src/qorinet_data_server_v2.h"
#include "qorinet_api/server/src/test/data_test_client.h"
#include "qorinet_api/server/src/test/fake_data_library.h"
#include "uni/channel_logger.h"

#include "loopback_port.h"
#include "page_aligned_array.h"
#include "resident_bytes.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// receiveBuffer > 0 shrinks the socket's receive buffer before connecting.
int connectTo(uint16_t port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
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

// A listening socket on a free loopback port.
int loopbackListener()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    return listener;
}

using ReceiveBuffer = qn_bench::PageAlignedArray<char>;
constexpr size_t kReceiveBufferBytes = 1 << 20;

// Reads until the wanted number of bytes has arrived; false when the connection ended.
// Each received chunk's size goes to onChunk.
template <class OnChunk>
bool drain(int fd, ReceiveBuffer& buffer, size_t bytes, OnChunk onChunk)
{
    while (bytes > 0) {
        const ssize_t got = ::recv(fd, buffer.data(), std::min(buffer.size(), bytes), 0);
        if (got <= 0)
            return false;
        bytes -= static_cast<size_t>(got);
        onChunk(static_cast<size_t>(got));
    }
    return true;
}

bool drain(int fd, ReceiveBuffer& buffer, size_t bytes)
{
    return drain(fd, buffer, bytes, [](size_t) {});
}

constexpr size_t kBytesPerIteration = 8u << 20;
constexpr int kScanBytes = 64;
constexpr int64_t kLeadBytes = 16 << 20;
// Blocks the sample ring of the fake library holds.
constexpr size_t kRingBlocks = 256;

// One board of 64-byte scans whose ring of kRingBlocks blocks holds up to 128 at a time,
// kLeadBytes of samples to come; answers the block samples.
int prepareRing(qn_datafake::FakeDataLibrary& library, int blockBytes)
{
    const int blockSamples = blockBytes / kScanBytes;
    library.setRing(0, kScanBytes, blockBytes * static_cast<int>(kRingBlocks));
    library.with([&](auto& boards) {
        boards[0].available = blockSamples * 128;
        boards[0].samplesToCome = kLeadBytes / kScanBytes;
        return 0;
    });
    return blockSamples;
}

double processCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Reads kBytesPerIteration per iteration from the streaming server; the acquisition delivers as
// many sample bytes again. cpus_busy is the CPU time of every thread of the process (sender,
// queue, client) per second of the run.
void measureStream(benchmark::State& state, qn_datafake::FakeDataLibrary& library, int client,
                   ReceiveBuffer& buffer)
{
    int64_t unpaid = 0;
    const auto deliver = [&](size_t bytes) {
        unpaid += static_cast<int64_t>(bytes);
        library.with([&](auto& boards) {
            boards[0].samplesToCome += unpaid / kScanBytes;
            return 0;
        });
        unpaid %= kScanBytes;
    };
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        if (!drain(client, buffer, kBytesPerIteration, deliver)) {
            state.SkipWithError("connection ended");
            break;
        }
    }
    state.counters["cpus_busy"] = benchmark::Counter(processCpuSeconds() - cpuStart, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytesPerIteration));
}

// Sends length bytes whole; false when the connection ended.
bool sendAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t sent = ::send(fd, data, length, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

// How a plain sender hands the blocks of one look at the ring to the kernel.
enum class PlainSends { EachBlock, ContiguousRuns };

// The baselines: one thread that takes the blocks from the same fake library as the servers
// below (the available count, the read address, the release) and writes them to a raw
// loopback connection where they lie in the ring, with no framing and no queue: one send per
// block, or one per contiguous run (two when the blocks wrap around the ring's end).
void measurePlainSender(benchmark::State& state, PlainSends sends)
{
    namespace datalib = qorinet_api::datalib;
    qn_datafake::FakeDataLibrary library(1);
    const int blockSamples = prepareRing(library, static_cast<int>(state.range(0)));
    const int listener = loopbackListener();
    const int client = connectTo(boundPort(listener));
    const int server = ::accept(listener, nullptr, nullptr);
    std::atomic<bool> done {false};
    const auto blockBytes = static_cast<int64_t>(blockSamples) * kScanBytes;
    std::thread writer([&] {
        int ringBytes = 0;
        int64_t ringEnd = 0;
        datalib::getI32(0, datalib::kBufferTotalMemSize, ringBytes);
        datalib::getI64(0, datalib::kBufferEndPointer, ringEnd);
        const int64_t ringStart = ringEnd - ringBytes;
        while (!done) {
            int available = 0;
            int64_t position = 0;
            datalib::getI32(0, datalib::kBufferAvailNoSample, available);
            datalib::getI64(0, datalib::kBufferActSamplePos, position);
            const int blocks = available / blockSamples;
            int64_t left = blocks * blockBytes;
            while (left > 0) {
                const int64_t run = sends == PlainSends::EachBlock ? blockBytes : std::min(left, ringEnd - position);
                if (!sendAll(server, reinterpret_cast<const char*>(position), static_cast<size_t>(run)))
                    return;
                left -= run;
                position += run;
                if (position >= ringEnd)
                    position = ringStart + (position - ringEnd);
            }
            if (blocks > 0)
                datalib::setI32(0, datalib::kBufferFreeNoSample, blocks * blockSamples);
        }
    });
    ReceiveBuffer buffer(kReceiveBufferBytes);
    measureStream(state, library, client, buffer);
    done = true;
    ::shutdown(server, SHUT_RDWR);
    writer.join();
    ::close(client);
    ::close(server);
    ::close(listener);
}

void BM_RawLoopbackBlocks(benchmark::State& state)
{
    measurePlainSender(state, PlainSends::EachBlock);
}

// The fastest plain form of the servers' job: what they send of the ring, in as few calls as
// the ring's layout allows.
void BM_RawLoopbackRuns(benchmark::State& state)
{
    measurePlainSender(state, PlainSends::ContiguousRuns);
}

// A version-2 server polling board 0 of the fake library, with the approved loopback client
// connected and SERVER_INFO read.
class StreamingServer {
public:
    StreamingServer(int blockSamples, uint32_t maxSendQueue, int receiveBuffer = 0) : server_(maxSendQueue, false)
    {
        const uint16_t port = qn_datatest::freePort();
        server_.configure({uni::IpAddressPair("127.0.0.1", std::string("255.0.0.0"))},
                          qorinet_api::QORINetPorts(port - 10, port));
        server_.start();
        server_.setBoardCount(1);
        server_.configureDaq(0, static_cast<uint32_t>(blockSamples));
        server_.connectionUp(0x20200, "127.0.0.1", 0);
        client_ = connectTo(port, receiveBuffer);
        connected_ = client_ >= 0 && drain(client_, buffer_, 76);
    }
    ~StreamingServer()
    {
        server_.stopAcquisition(0);
        server_.stop();
        if (client_ >= 0)
            ::close(client_);
    }

    bool connected() const { return connected_; }
    qorinet_api::QorinetDataServerV2& server() { return server_; }
    int client() const { return client_; }
    ReceiveBuffer& buffer() { return buffer_; }

private:
    qorinet_api::QorinetDataServerV2 server_;
    int client_ = -1;
    bool connected_ = false;
    ReceiveBuffer buffer_ = ReceiveBuffer(kReceiveBufferBytes);
};

void BM_DataServerBlocks(benchmark::State& state)
{
    qn_datafake::FakeDataLibrary library(1);
    StreamingServer stream(prepareRing(library, static_cast<int>(state.range(0))), 0);
    if (!stream.connected()) {
        state.SkipWithError("no data connection");
        return;
    }
    stream.server().startAcquisition(0);
    measureStream(state, library, stream.client(), stream.buffer());
    // Each polling pass that sent blocks releases them once.
    const auto releases = library.with([](auto& boards) { return boards[0].released.size(); });
    state.counters["passes_with_data_per_s"] = benchmark::Counter(static_cast<double>(releases), benchmark::Counter::kIsRate);
    // The block rate the data path keeps up with: blocks of one scan and of a few are what a
    // board's fastest stream of small blocks asks of it.
    state.counters["blocks_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kBytesPerIteration) / static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate);
}

// Counts the records that reach the log back end, at every severity, as a daemon logging at
// debug level would take them.
class CountingLogBackend : public uni::log::IfLogBackend {
public:
    CountingLogBackend() : previous_(uni::log::setLogBackend(this)) {}
    ~CountingLogBackend() override { uni::log::setLogBackend(previous_); }

    bool isEnabled(const uni::log::ChannelLogger&, uni::log::UniLogSeverityLevel::T) const override { return true; }
    void write(const uni::log::ChannelLogger&, uni::log::UniLogSeverityLevel::T level, std::string_view) override
    {
        ++records;
        if (level >= uni::log::UniLogSeverityLevel::ERROR)
            ++errors;
    }

    std::atomic<int64_t> records {0};
    std::atomic<int64_t> errors {0};

private:
    uni::log::IfLogBackend* previous_;
};

// Log records written while the server streams at full speed: per second and per MB sent.
void BM_DataServerLogRecords(benchmark::State& state)
{
    qn_datafake::FakeDataLibrary library(1);
    CountingLogBackend log;
    StreamingServer stream(prepareRing(library, static_cast<int>(state.range(0))), 0);
    if (!stream.connected()) {
        state.SkipWithError("no data connection");
        return;
    }
    stream.server().startAcquisition(0);
    const int64_t recordsBefore = log.records;
    const int64_t errorsBefore = log.errors;
    measureStream(state, library, stream.client(), stream.buffer());
    const auto records = static_cast<double>(log.records - recordsBefore);
    const double megabytes = static_cast<double>(state.iterations() * kBytesPerIteration) / 1e6;
    state.counters["records_per_s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
    state.counters["errors_per_s"] =
        benchmark::Counter(static_cast<double>(log.errors - errorsBefore), benchmark::Counter::kIsRate);
    state.counters["records_per_MB"] = megabytes > 0 ? records / megabytes : 0;
}

// A client that reads SERVER_INFO and then nothing: the server fills its queue until the fill
// limit (the max_data_send_queue setting) ends the stream. Reports the peak growth of the
// resident set beside the limit plus both queue buffers (the limit and one unit in transfer).
void BM_DataServerStalledClientMemory(benchmark::State& state)
{
    const auto limit = static_cast<uint32_t>(state.range(0));
    const int blockBytes = 65536;
    int64_t peakGrowth = 0;
    for (auto _ : state) {
        qn_datafake::FakeDataLibrary library(1);
        const int blockSamples = prepareRing(library, blockBytes);
        library.with([](auto& boards) {
            boards[0].samplesToCome = -1;  // an acquisition faster than any client
            return 0;
        });
        StreamingServer stream(blockSamples, limit, 4096);
        if (!stream.connected()) {
            state.SkipWithError("no data connection");
            return;
        }
        const int64_t baseline = qn_bench::residentBytes();
        int64_t peak = baseline;
        stream.server().startAcquisition(0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The stream ends when the limit trips.
        while (!stream.server().isStreaming() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        while (stream.server().isStreaming() && std::chrono::steady_clock::now() < deadline) {
            peak = std::max(peak, qn_bench::residentBytes());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        peak = std::max(peak, qn_bench::residentBytes());
        if (stream.server().isStreaming()) {
            state.SkipWithError("the fill limit never tripped");
            return;
        }
        peakGrowth = std::max(peakGrowth, peak - baseline);
    }
    state.counters["fill_limit_MB"] = static_cast<double>(limit) / 1e6;
    state.counters["peak_growth_MB"] = static_cast<double>(peakGrowth) / 1e6;
    // One unit in transfer is at most what the filling buffer held when it was taken.
    state.counters["growth_per_bound"] = static_cast<double>(peakGrowth) / (2.0 * limit + 2.0 * blockBytes);
}

// Version 1 connects out to the client's data port.
void BM_DataServerV1Blocks(benchmark::State& state)
{
    qn_datafake::FakeDataLibrary library(1);
    const int blockSamples = prepareRing(library, static_cast<int>(state.range(0)));
    const int listener = loopbackListener();

    qorinet_api::QORINetDataServer server(0);
    server.configure({uni::IpAddressPair("127.0.0.1", std::string("255.0.0.0"))}, qorinet_api::QORINetPorts());
    server.start();
    server.setBoardCount(1);
    server.configureDaq(0, static_cast<uint32_t>(blockSamples));
    server.connectionUp(0x10000, "127.0.0.1", boundPort(listener));
    const int client = ::accept(listener, nullptr, nullptr);
    ReceiveBuffer buffer(kReceiveBufferBytes);
    if (client < 0 || !drain(client, buffer, 76)) {
        state.SkipWithError("no data connection");
        ::close(listener);
        return;
    }
    server.startAcquisition(0);
    measureStream(state, library, client, buffer);
    server.stopAcquisition(0);
    ::close(client);
    ::close(listener);
}

BENCHMARK(BM_RawLoopbackBlocks)->Arg(4096)->Arg(65536)->UseRealTime();
BENCHMARK(BM_RawLoopbackRuns)->Arg(4096)->Arg(65536)->UseRealTime();
BENCHMARK(BM_DataServerBlocks)->Arg(64)->Arg(256)->Arg(4096)->Arg(65536)->UseRealTime();
BENCHMARK(BM_DataServerV1Blocks)->Arg(4096)->Arg(65536)->UseRealTime();
BENCHMARK(BM_DataServerLogRecords)->Arg(4096)->Arg(65536)->UseRealTime();
BENCHMARK(BM_DataServerStalledClientMemory)->Arg(16 << 20)->Arg(64 << 20)->Iterations(1)->UseRealTime();

} // namespace
