#include "uni/net/socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace uni {
namespace {

sockaddr_in asIpv4(const sockaddr_storage& address)
{
    sockaddr_in ipv4 {};
    std::memcpy(&ipv4, &address, sizeof ipv4);
    return ipv4;
}

sockaddr_in6 asIpv6(const sockaddr_storage& address)
{
    sockaddr_in6 ipv6 {};
    std::memcpy(&ipv6, &address, sizeof ipv6);
    return ipv6;
}

void writeAddress(sockaddr_storage& target, int family, const std::string& text, uint16_t port)
{
    if (family == kFamilyIpv4) {
        sockaddr_in ipv4 {};
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(port);
        ipv4.sin_addr.s_addr = inetAddr(text);
        target = {};
        std::memcpy(&target, &ipv4, sizeof ipv4);
    } else if (family == kFamilyIpv6) {
        sockaddr_in6 ipv6 {};
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(port);
        const Ipv6Bytes bytes = inetPton6(text);
        std::memcpy(ipv6.sin6_addr.s6_addr, bytes.data(), bytes.size());
        target = {};
        std::memcpy(&target, &ipv6, sizeof ipv6);
    }
}

std::string addressText(int family, const sockaddr_storage& address)
{
    if (family == kFamilyIpv6 && address.ss_family == AF_INET6) {
        Ipv6Bytes bytes {};
        std::memcpy(bytes.data(), asIpv6(address).sin6_addr.s6_addr, bytes.size());
        return ipv6ToText(bytes);
    }
    return ipv4ToText(asIpv4(address).sin_addr.s_addr);
}

// The port sits at the same place in both address forms.
uint16_t portOf(const sockaddr_storage& address) { return ntohs(asIpv4(address).sin_port); }

} // namespace

uint32_t inetAddr(const std::string& text) { return ::inet_addr(text.c_str()); }

Ipv6Bytes inetPton6(const std::string& text)
{
    Ipv6Bytes bytes {};
    if (::inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1)
        bytes.fill(0);
    return bytes;
}

std::string ipv4ToText(uint32_t networkOrder)
{
    in_addr address {};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

std::string ipv6ToText(const Ipv6Bytes& bytes)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET6, bytes.data(), text, sizeof text) == nullptr)
        return {};
    return text;
}

std::string sockaddrToText(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ipv4ToText(asIpv4(address).sin_addr.s_addr);
    if (address.ss_family == AF_INET6) {
        Ipv6Bytes bytes {};
        std::memcpy(bytes.data(), asIpv6(address).sin6_addr.s6_addr, bytes.size());
        return ipv6ToText(bytes);
    }
    return {};
}

uint32_t hostToNet32(uint32_t value) { return htonl(value); }
uint32_t netToHost32(uint32_t value) { return ntohl(value); }

Socket::Socket(uint32_t flags, int family)
    : flags_(flags)
    , family_(family)
{
    if (flags & SocketFlag::Locked)
        lock_ = std::make_unique<std::recursive_mutex>();
}

Socket::~Socket() { Socket::close(); }

void Socket::close()
{
    if (descriptor_ != -1) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

UniResult Socket::failOpen(int error)
{
    close();
    openError_ = error;
    return kUniSocketFailed;
}

int Socket::waitWritable(long, long) { return 1; }

void Socket::takeOver(Socket& other)
{
    descriptor_ = other.descriptor_;
    family_ = other.family_;
    flags_ = other.flags_;
    local_ = other.local_;
    peer_ = other.peer_;
    interfaceIndex_ = other.interfaceIndex_;
    interfaceName_ = other.interfaceName_;
    receiveTimeoutMs_ = other.receiveTimeoutMs_;
    sendTimeoutMs_ = other.sendTimeoutMs_;
    timedOut_ = other.timedOut_;
    other.descriptor_ = -1;
}

void Socket::setLocalAddress(const std::string& address, uint16_t port) { writeAddress(local_, family_, address, port); }
void Socket::setPeerAddress(const std::string& address, uint16_t port) { writeAddress(peer_, family_, address, port); }
std::string Socket::getLocalAddress() const { return addressText(family_, local_); }
std::string Socket::getPeerAddress() const { return addressText(family_, peer_); }
uint16_t Socket::getLocalPort() const { return portOf(local_); }
uint16_t Socket::getPeerPort() const { return portOf(peer_); }

int Socket::domain() const { return family_ == kFamilyIpv4 ? AF_INET : AF_INET6; }

UniResult Socket::receiveSpread(void* first, size_t firstSize, void* second, size_t secondSize)
{
    return firstSize != 0 ? receive(first, firstSize, true) : receive(second, secondSize, true);
}

UniResult Socket::sendSpread(const void* first, size_t firstSize, const void* second, size_t secondSize)
{
    const auto hold = lockTransfer();
    const UniResult sent = send(first, firstSize);
    if (secondSize == 0 || sent != static_cast<UniResult>(firstSize))
        return sent;
    const UniResult rest = send(second, secondSize);
    return rest > 0 ? sent + rest : sent;
}

UniResult Socket::checkTransfer(const void* buffer, size_t size) const
{
    if (buffer == nullptr)
        return kUniNullArgument;
    if (descriptor_ == -1)
        return kUniNotOpen;
    return size > INT_MAX ? kUniInvalidArgument : kUniOk;
}

std::unique_lock<std::recursive_mutex> Socket::lockTransfer()
{
    return lock_ ? std::unique_lock<std::recursive_mutex>(*lock_) : std::unique_lock<std::recursive_mutex>();
}

void Socket::applyTimeout(int option, uint32_t milliseconds) const
{
    if (milliseconds == 0)
        return;
    timeval value {};
    value.tv_sec = milliseconds / 1000;
    value.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt(descriptor_, SOL_SOCKET, option, &value, sizeof value);
}

void Socket::applyReceiveTimeout(uint32_t milliseconds)
{
    receiveTimeoutMs_ = milliseconds;
    if (descriptor_ != -1)
        applyTimeout(SO_RCVTIMEO, milliseconds);
}

void Socket::applySendTimeout(uint32_t milliseconds)
{
    sendTimeoutMs_ = milliseconds;
    if (descriptor_ != -1)
        applyTimeout(SO_SNDTIMEO, milliseconds);
}

void Socket::readLocalAddress(int descriptor)
{
    socklen_t length = sizeof local_;
    ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local_), &length);
}

} // namespace uni
