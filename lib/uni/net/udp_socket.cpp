#include "uni/net/udp_socket.h"

#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace uni {
namespace {

constexpr int kReceiveBufferBytes = 65536;

bool setIntOption(int descriptor, int option, int value)
{
    return ::setsockopt(descriptor, SOL_SOCKET, option, &value, sizeof value) == 0;
}

UniResult receiveResult(ssize_t got)
{
    if (got >= 0)
        return static_cast<UniResult>(got);
    return errno == EINTR ? kUniInterrupted : kUniSystemError;
}

} // namespace

UDPSocket::UDPSocket(uint32_t flags, int family)
    : Socket(flags, family)
{
}

void UDPSocket::joinMulticastPeer()
{
    uint8_t firstByte = 0;
    if (family_ == kFamilyIpv4) {
        sockaddr_in peer {};
        std::memcpy(&peer, &peer_, sizeof peer);
        std::memcpy(&firstByte, &peer.sin_addr.s_addr, 1);
        if (firstByte < 224 || firstByte > 239)
            return;
    } else {
        sockaddr_in6 peer {};
        std::memcpy(&peer, &peer_, sizeof peer);
        firstByte = peer.sin6_addr.s6_addr[0];
        if (firstByte != 0xFF)
            return;
    }
    group_req request {};
    request.gr_interface = interfaceIndex_;
    request.gr_group = peer_;
    // A failed join leaves a socket that still receives unicast: not an error here.
    ::setsockopt(descriptor_, family_ == kFamilyIpv4 ? IPPROTO_IP : IPPROTO_IPV6, MCAST_JOIN_GROUP, &request,
                 sizeof request);
}

bool UDPSocket::bindLocal(socklen_t length)
{
    return ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&local_), length) == 0;
}

UniResult UDPSocket::open()
{
    close();
    openError_ = 0;
    descriptor_ = ::socket(domain(), SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (descriptor_ == -1)
        return failOpen(errno);

    const bool receiver = flags_ & SocketFlag::Receiver;
    const bool sender = flags_ & SocketFlag::Sender;
    const bool broadcast = flags_ & SocketFlag::Broadcast;
    if (!receiver && !sender)
        return failOpen(EINVAL);
    if (broadcast && !setIntOption(descriptor_, SO_BROADCAST, 1))
        return failOpen(errno);
    if (receiver) {
        applyTimeout(SO_RCVTIMEO, receiveTimeoutMs_);
        if (flags_ & SocketFlag::ReuseAddress)
            setIntOption(descriptor_, SO_REUSEADDR, 1);
        joinMulticastPeer();
        if (!bindLocal(sizeof local_))
            return failOpen(errno);
        setIntOption(descriptor_, SO_RCVBUF, kReceiveBufferBytes);
    }
    // A socket that is receiver and sender is bound once, above.
    if (sender && !receiver && (flags_ & SocketFlag::BindSender) && !bindLocal(sizeof(sockaddr_in)))
        return failOpen(errno);
    return kUniOk;
}

UniResult UDPSocket::receive(void* buffer, size_t size, bool)
{
    if (const UniResult refused = checkTransfer(buffer, size); refused != kUniOk)
        return refused;
    const auto lock = lockTransfer();
    return receiveResult(::recv(descriptor_, buffer, size, 0));
}

UniResult UDPSocket::receiveFrom(void* buffer, size_t size, std::string& address, int& port, bool)
{
    if (const UniResult refused = checkTransfer(buffer, size); refused != kUniOk)
        return refused;
    const auto lock = lockTransfer();
    sockaddr_storage sender {};
    socklen_t length = sizeof sender;
    const UniResult got =
        receiveResult(::recvfrom(descriptor_, buffer, size, 0, reinterpret_cast<sockaddr*>(&sender), &length));
    if (got > 0) {
        sockaddr_in ipv4 {};
        std::memcpy(&ipv4, &sender, sizeof ipv4);
        address = sockaddrToText(sender);
        port = ntohs(ipv4.sin_port);
    }
    return got;
}

UniResult UDPSocket::send(const void* data, size_t size)
{
    if (const UniResult refused = checkTransfer(data, size); refused != kUniOk)
        return refused;
    const auto lock = lockTransfer();
    if (!(flags_ & SocketFlag::Sender))
        return kUniNotSender;
    const ssize_t sent = ::sendto(descriptor_, data, size, 0, reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_);
    return sent > 0 ? static_cast<UniResult>(sent) : kUniSystemError;
}

} // namespace uni
