// TCP throughput on loopback through uni::TCPSocket, beside plain send/recv on the same kind
// of connection. A reader thread drains the connection while the benchmark loop sends; both
// sides use page-aligned buffers, as an odd offset alone halves what loopback moves.

#include "uni/net/tcp_socket.h"

#include "loopback_port.h"
#include "page_aligned_array.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Link {
    uni::TCPSocket listener {0x140, uni::kFamilyIpv4};
    uni::TCPSocket client {0x30, uni::kFamilyIpv4};
    uni::TCPSocket server {0, uni::kFamilyIpv4};

    bool open()
    {
        // Port 0 lets the system choose a free port, which can be read from the descriptor only
        // after the listener is open.
        listener.setLocalAddress("127.0.0.1", 0);
        if (listener.open() != 0)
            return false;
        client.setPeerAddress("127.0.0.1", boundPort(listener.getDescriptor()));
        // The kernel completes the handshake from the listen queue, so connect can succeed before
        // accept is called and one thread can do both. If connect fails, accept is skipped, as
        // there would be no connection to take.
        return client.connect() == 0 && server.accept(listener) == 0;
    }
};

void BM_TCPSocket(benchmark::State& state)
{
    Link link;
    if (!link.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::thread reader([&link] {
        qn_bench::PageAlignedArray<char> buffer(1 << 20);
        // The data is thrown away. The loop ends when receive returns zero or less, as it does
        // once the client has closed.
        while (link.server.receive(buffer.data(), buffer.size(), true) > 0) {
        }
    });
    const qn_bench::PageAlignedArray<char> chunk(static_cast<size_t>(state.range(0)), 'd');
    for (auto _ : state) {
        // Bytes are counted as whole chunks per iteration, so a short send is treated as a
        // failure.
        if (link.client.send(chunk.data(), chunk.size()) != static_cast<int>(chunk.size())) {
            state.SkipWithError("send failed");
            // Leaving the loop without returning lets the close and join below run; destroying a
            // joinable thread would end the process.
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    // Closing comes before joining, because the reader stays in receive until the connection ends.
    link.client.close();
    reader.join();
}

// The same connection set-up; the transfer uses the system calls directly.
void BM_PlainSendRecv(benchmark::State& state)
{
    Link link;
    if (!link.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    // Plain descriptor numbers, still owned by link, which outlives the reader.
    const int sender = link.client.getDescriptor();
    const int receiver = link.server.getDescriptor();
    std::thread reader([receiver] {
        qn_bench::PageAlignedArray<char> buffer(1 << 20);
        while (::recv(receiver, buffer.data(), buffer.size(), 0) > 0) {
        }
    });
    const qn_bench::PageAlignedArray<char> chunk(static_cast<size_t>(state.range(0)), 'd');
    for (auto _ : state) {
        size_t sent = 0;
        while (sent < chunk.size()) {
            // send may take part of the chunk: if it takes 40,000 of 65,536 bytes, the next call
            // offers the remaining 25,536. MSG_NOSIGNAL turns a broken connection into an error
            // return instead of SIGPIPE.
            const ssize_t n = ::send(sender, chunk.data() + sent, chunk.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        // The break above leaves only the inner loop, so a failed send is caught here.
        if (sent != chunk.size()) {
            state.SkipWithError("send failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    link.client.close();
    reader.join();
}

// Rates use wall time, as the main thread's CPU time would leave out the reader's work and time
// spent blocked in send.
BENCHMARK(BM_PlainSendRecv)->Arg(256)->Arg(4096)->Arg(65536)->UseRealTime();
BENCHMARK(BM_TCPSocket)->Arg(256)->Arg(4096)->Arg(65536)->UseRealTime();

} // namespace
