#include "uni/net/socket_fake.h"

#include "uni/net/fake_socket_list.h"
#include "uni/net/socket.h"
#include "uni/netif/ip_address_pair.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace uni::net {
namespace {

FakeSocketList& registry() { return *FakeSocketList::instance(); }

} // namespace

SocketFake::SocketFake(int flags)
    : flags_(flags)
{
    FakeSocketList::ensureInstance();
}

SocketFake::~SocketFake()
{
    if (FakeSocketList::hasInstance())
        registry().forget(this);
}

void SocketFake::setLocalAddress(const std::string& address, int port)
{
    std::lock_guard lock(lock_);
    localAddress_ = address;
    localPort_ = port;
}

std::string SocketFake::getLocalAddress() const
{
    std::lock_guard lock(lock_);
    return localAddress_;
}

void SocketFake::setPeerAddress(const std::string& address, int port)
{
    std::lock_guard lock(lock_);
    peerAddress_ = address;
    peerPort_ = port;
}

void SocketFake::setNetmask(const std::string& netmask)
{
    std::lock_guard lock(lock_);
    netmask_ = netmask;
}

void SocketFake::setNetmask(uint32_t netmask) { setNetmask(ipv4ToText(netmask)); }

uint32_t SocketFake::getNetmask() const { return inetAddr(netmaskText()); }

std::string SocketFake::netmaskText() const
{
    std::lock_guard lock(lock_);
    return netmask_;
}

bool SocketFake::isOpen() const
{
    std::lock_guard lock(lock_);
    return open_;
}

void SocketFake::setOpen(bool open)
{
    std::lock_guard lock(lock_);
    open_ = open;
}

SocketFake::Endpoint SocketFake::localEndpoint() const
{
    std::lock_guard lock(lock_);
    return {localAddress_, localPort_};
}

SocketFake::Endpoint SocketFake::peerEndpoint() const
{
    std::lock_guard lock(lock_);
    return {peerAddress_, peerPort_};
}

void SocketFake::close()
{
    FakeSocketList& list = registry();
    const auto guard = list.guard();
    list.unregisterSocket(this);
    setOpen(false);
}

UniResult SocketFake::receive(void* buffer, size_t size, bool partial)
{
    std::string address;
    int port = 0;
    return receiveFrom(buffer, size, address, port, partial);
}

UniResult SocketFake::receiveFrom(void* buffer, size_t size, std::string& address, int& port, bool)
{
    if (buffer == nullptr)
        return kUniNullArgument;
    std::lock_guard lock(lock_);
    if (!open_)
        return kUniNotOpen;
    if (queue_.empty())
        return kUniTimeout;
    const Message message = std::move(queue_.front());
    queue_.pop_front();
    const size_t length = std::min({message.data.size(), size, static_cast<size_t>(INT_MAX)});
    if (length > 0)
        std::memcpy(buffer, message.data.data(), length);
    address = message.address;
    port = message.port;
    return static_cast<UniResult>(length);
}

template <class FindTarget>
UniResult SocketFake::sendWith(const void* data, size_t size, FindTarget findTarget)
{
    if (data == nullptr)
        return kUniNullArgument;
    if (size > INT_MAX)
        return kUniInvalidArgument;
    FakeSocketList& list = registry();
    // Held until the message is queued, so the target cannot go away meanwhile.
    const auto guard = list.guard();
    if (!isOpen())
        return kUniNotOpen;
    SocketFake* const target = findTarget(list);
    if (target == nullptr)
        return kUniNotOpen;
    target->enqueue(data, size, localEndpoint());
    return static_cast<UniResult>(size);
}

void SocketFake::enqueue(const void* data, size_t size, const Endpoint& sender)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    Message message {std::vector<uint8_t>(bytes, bytes + size), sender.address, sender.port};
    std::lock_guard lock(lock_);
    queue_.push_back(std::move(message));
}

UniResult SocketFake::connect()
{
    FakeSocketList& list = registry();
    const auto guard = list.guard();
    const UniResult opened = open();
    if (opened != kUniOk)
        return opened;
    const Endpoint peer = peerEndpoint();
    if (list.connect(this, peer.address, peer.port) != 0) {
        close();
        return kUniSocketFailed;
    }
    return kUniOk;
}

UniResult SocketFake::accept(SocketFake& listener)
{
    FakeSocketList& list = registry();
    const auto guard = list.guard();
    if (isOpen())
        return kUniNotOpen;
    return list.accept(this, &listener);
}

TCPSocketFake::TCPSocketFake(int flags)
    : SocketFake(flags)
{
}

UniResult TCPSocketFake::open()
{
    FakeSocketList& list = registry();
    const auto guard = list.guard();
    if (isOpen())
        return kUniSocketFailed;
    if ((static_cast<uint32_t>(flags()) & SocketFlag::RoleMask) == SocketFlag::Listener) {
        const Endpoint local = localEndpoint();
        if (list.registerSocket(this, local.address, local.port) != 0) {
            close();
            return kUniSocketFailed;
        }
        list.listen(this, 1);
    }
    setOpen(true);
    return kUniOk;
}

UniResult TCPSocketFake::send(const void* data, size_t size)
{
    return sendWith(data, size, [this](FakeSocketList& list) { return list.peerOf(this); });
}

UDPSocketFake::UDPSocketFake(int flags)
    : SocketFake(flags)
{
}

UniResult UDPSocketFake::open()
{
    FakeSocketList& list = registry();
    const auto guard = list.guard();
    if (isOpen())
        return kUniSocketFailed;
    const Endpoint local = localEndpoint();
    list.registerSocket(this, local.address, local.port);
    setOpen(true);
    return kUniOk;
}

UniResult UDPSocketFake::send(const void* data, size_t size)
{
    return sendWith(data, size, [this](FakeSocketList& list) {
        const Endpoint peer = peerEndpoint();
        const bool broadcast = (static_cast<uint32_t>(flags()) & SocketFlag::Broadcast) != 0;
        return list.route(IpAddressPair(peer.address, netmaskText()), peer.port, broadcast);
    });
}

} // namespace uni::net
