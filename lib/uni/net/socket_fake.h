#pragma once

#include "uni/uni_result.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace uni::net {

class FakeSocketList;

// In-process stand-in for an operating-system socket: the same operations, flags word and
// result codes, but data moves as whole messages into the receiving fake's queue. Fakes find
// each other through the FakeSocketList registry. Owned by shared pointers of the concrete type.
class SocketFake {
public:
    SocketFake(const SocketFake&) = delete;
    SocketFake& operator=(const SocketFake&) = delete;

    virtual UniResult open() = 0;
    // Unregisters; pairs stay.
    virtual void close();
    // The oldest message, cut to size (the rest of it is dropped); -8 at once when none is queued.
    // partial is ignored: message boundaries always hold.
    virtual UniResult receive(void* buffer, size_t size, bool partial = false);
    virtual UniResult receiveFrom(void* buffer, size_t size, std::string& address, int& port, bool partial = false);
    virtual UniResult send(const void* data, size_t size) = 0;

    void setLocalAddress(const std::string& address, int port);
    std::string getLocalAddress() const;
    void setPeerAddress(const std::string& address, int port);
    // Dotted IPv4 netmask for broadcast routing.
    void setNetmask(const std::string& netmask);
    void setNetmask(uint32_t netmask);
    uint32_t getNetmask() const;
    bool isOpen() const;
    bool isSame(const SocketFake& other) const { return this == &other; }

    // Stream: pairs this socket with the listener registered under its peer address. 0, the
    // code of open, or -16.
    UniResult connect();
    // Stream: opens this socket and takes the listener's pending connection, if any. -1 when
    // this socket is open already.
    UniResult accept(SocketFake& listener);

protected:
    explicit SocketFake(int flags);
    // Not virtual: never deleted through the base. Makes the registry forget this socket.
    ~SocketFake();

    struct Endpoint {
        std::string address;
        int port;
    };

    // Both sends: checks, then queues a copy of the data into the socket that findTarget
    // (called with the registry) names, with this socket's local address as sender.
    template <class FindTarget>
    UniResult sendWith(const void* data, size_t size, FindTarget findTarget);
    Endpoint localEndpoint() const;
    Endpoint peerEndpoint() const;
    std::string netmaskText() const;
    int flags() const { return flags_; }  // fixed at construction
    void setOpen(bool open);

private:
    void enqueue(const void* data, size_t size, const Endpoint& sender);

    struct Message {
        std::vector<uint8_t> data;
        std::string address;
        int port;
    };

    mutable std::mutex lock_;
    const int flags_;
    bool open_ = false;
    std::string localAddress_;
    int localPort_ = 0;
    std::string netmask_;
    std::string peerAddress_;
    int peerPort_ = 0;
    std::deque<Message> queue_;
};

class TCPSocketFake final : public SocketFake {
public:
    explicit TCPSocketFake(int flags);
    ~TCPSocketFake() = default;

    // A listener (role 0x40) registers its local address: -16 when the key is taken.
    UniResult open() override;
    // To the paired socket; before the server's accept that is the listener itself.
    UniResult send(const void* data, size_t size) override;
};

class UDPSocketFake final : public SocketFake {
public:
    explicit UDPSocketFake(int flags);
    ~UDPSocketFake() = default;

    // Registers its local address; a taken key is not an error (nothing reaches this socket then).
    UniResult open() override;
    // Routed by peer address and port; with flag 0x200 to the first socket in the sender's subnet.
    UniResult send(const void* data, size_t size) override;
};

} // namespace uni::net
