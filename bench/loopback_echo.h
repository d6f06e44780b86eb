#pragma once

// Raw TCP over loopback as the baseline of a command round trip: a client sends the request's
// byte count, a thread echoes the reply's byte count, no framing. Also the CPU time of the
// whole process per call, the figure that wall-clock waits on a shared machine do not blur.

#include "qorinet_api/server/src/test/node_connection_test_support.h"
#include "uni/net/tcp_socket.h"

#include "loopback_port.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <thread>
#include <vector>

// A CMD_GETPARAM_I32 round trip's byte counts on the wire, and the length of the long text
// whose answer is measured beside it.
inline constexpr uint32_t kRequestBytes = 8 + qorinet_api::kMessageOverhead;
inline constexpr uint32_t kReplyBytes = 16 + qorinet_api::kMessageOverhead;
inline constexpr size_t kLongText = 20'000;

// CPU seconds of every thread of the process from construction to report.
class ProcessCpu {
public:
    ProcessCpu() : start_(now()) {}
    void report(benchmark::State& state) const
    {
        if (state.iterations() > 0)
            state.counters["cpu_us_per_call"] = (now() - start_) * 1e6 / static_cast<double>(state.iterations());
    }

private:
    static double now()
    {
        timespec t {};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    double start_;
};

// A client connected over loopback to a server socket that a thread serves.
struct Loopback {
    uni::TCPSocket listener {uni::SocketFlag::Listener | uni::SocketFlag::ReuseAddress, uni::kFamilyIpv4};
    std::unique_ptr<node_connection_testing::TestClient> client;
    uni::TCPSocket server {uni::SocketFlag::Connected, uni::kFamilyIpv4};

    bool connect()
    {
        listener.setLocalAddress("127.0.0.1", 0);
        if (listener.open() != 0)
            return false;
        client = std::make_unique<node_connection_testing::TestClient>(boundPort(listener.getDescriptor()));
        return client->connected() && server.accept(listener) == 0;
    }
};

// Raw TCP on a loopback connection of its own: the client sends requestBytes, a thread answers
// each request with replyBytes.
class RawEcho {
public:
    RawEcho(uint32_t requestBytes, uint32_t replyBytes) : request_(requestBytes, 'q'), reply_(replyBytes)
    {
        if (!loop_.connect())
            return;
        echo_ = std::thread([this, requestBytes, replyBytes] {
            std::vector<char> request(requestBytes);
            const std::vector<char> reply(replyBytes, 'r');
            while (loop_.server.receive(request.data(), request.size(), false) == static_cast<int>(request.size()))
                loop_.server.send(reply.data(), reply.size());
        });
    }
    ~RawEcho()
    {
        if (loop_.client)
            loop_.client->close();
        if (echo_.joinable())
            echo_.join();
    }
    RawEcho(const RawEcho&) = delete;
    RawEcho& operator=(const RawEcho&) = delete;

    bool connected() const { return echo_.joinable(); }
    // False when the echo ended.
    bool roundTrip()
    {
        uni::TCPSocket& socket = loop_.client->socket();
        socket.send(request_.data(), request_.size());
        return socket.receive(reply_.data(), reply_.size(), false) == static_cast<int>(reply_.size());
    }

private:
    Loopback loop_;
    std::thread echo_;
    const std::vector<char> request_;
    std::vector<char> reply_;
};

// Raw TCP: requestBytes out, replyBytes back.
inline void rawEcho(benchmark::State& state, uint32_t requestBytes, uint32_t replyBytes)
{
    RawEcho echo(requestBytes, replyBytes);
    if (!echo.connected()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const ProcessCpu cpu;
    for (auto _ : state) {
        if (!echo.roundTrip()) {
            state.SkipWithError("echo ended");
            break;
        }
    }
    cpu.report(state);
}
