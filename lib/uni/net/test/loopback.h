#pragma once

// Helpers of the socket tests: loopback connections on ephemeral ports, and a signal that
// interrupts a blocked call.

#include "uni/net/tcp_socket.h"
#include "uni/net/udp_socket.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace loopback {

inline uint16_t boundPort(int descriptor)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    sockaddr_in ipv4 {};
    std::memcpy(&ipv4, &address, sizeof ipv4);
    return ntohs(ipv4.sin_port);
}

// A listener on an ephemeral loopback port, a client connected to it and the accepted server side.
struct Connection {
    uni::TCPSocket listener {0x140, uni::kFamilyIpv4};
    uni::TCPSocket client;
    uni::TCPSocket server;
    uint16_t port = 0;

    explicit Connection(uint32_t clientFlags = 0x30, uint32_t serverFlags = 0, int family = uni::kFamilyIpv4,
                        uint32_t clientSendTimeoutMs = 0, uint32_t serverReceiveTimeoutMs = 0)
        : listener(0x140, family)
        , client(clientFlags, family)
        , server(serverFlags, family)
    {
        const char* address = family == uni::kFamilyIpv4 ? "127.0.0.1" : "::1";
        listener.setLocalAddress(address, 0);
        EXPECT_EQ(listener.open(), 0);
        port = boundPort(listener.getDescriptor());
        client.setPeerAddress(address, port);
        client.setSendTimeout(clientSendTimeoutMs);
        EXPECT_EQ(client.connect(), 0);
        server.setReceiveTimeout(serverReceiveTimeoutMs);
        EXPECT_EQ(server.accept(listener), 0);
    }
};

// A bound datagram receiver on an ephemeral loopback port.
inline std::unique_ptr<uni::UDPSocket> receiver(uint32_t receiveTimeoutMs = 0, uint32_t flags = 0x110)
{
    auto socket = std::make_unique<uni::UDPSocket>(flags, uni::kFamilyIpv4);
    socket->setLocalAddress("127.0.0.1", 0);
    socket->setReceiveTimeout(receiveTimeoutMs);
    EXPECT_EQ(socket->open(), 0);
    return socket;
}

inline void sendDatagram(uint16_t port, const std::string& payload)
{
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(descriptor, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    ::close(descriptor);
}

// While it exists, SIGUSR1 interrupts blocking calls (no SA_RESTART).
class Interrupter {
public:
    Interrupter()
    {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGUSR1, &action, &previous_);
    }
    ~Interrupter() { ::sigaction(SIGUSR1, &previous_, nullptr); }
    Interrupter(const Interrupter&) = delete;
    Interrupter& operator=(const Interrupter&) = delete;

    // Runs call on its own thread and signals that thread until the call returns (at most 5 s
    // of signalling; the call itself must be bounded by a time-out).
    template <class Call>
    auto interrupt(Call call)
    {
        std::atomic<bool> done {false};
        std::atomic<pthread_t> thread {};
        std::atomic<bool> started {false};
        decltype(call()) result {};
        std::thread worker([&] {
            thread = ::pthread_self();
            started = true;
            result = call();
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (started && !done)
                ::pthread_kill(thread.load(), SIGUSR1);
        }
        worker.join();
        return result;
    }

private:
    struct sigaction previous_ {};
};

} // namespace loopback
