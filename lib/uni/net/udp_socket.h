#pragma once

#include "uni/net/socket.h"

namespace uni {

// Datagram socket: a receiver (0x10) binds its local address, a sender (0x20) sends to the
// peer address; role 0x30 is both.
class UDPSocket : public Socket {
public:
    UDPSocket(uint32_t flags, int family);
    ~UDPSocket() override = default;

    UniResult open() override;
    // One datagram; partial is ignored. Every failure but an interruption is -9, a time-out too.
    UniResult receive(void* buffer, size_t size, bool partial) override;
    // As receive; the sender is reported when at least one byte arrived.
    UniResult receiveFrom(void* buffer, size_t size, std::string& address, int& port, bool partial) override;
    // To the peer address; -13 without the sending role, -9 for anything but a positive count.
    UniResult send(const void* data, size_t size) override;

private:
    void joinMulticastPeer();
    bool bindLocal(socklen_t length);
};

} // namespace uni
