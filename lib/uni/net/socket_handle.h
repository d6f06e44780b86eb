#pragma once

#include "uni/net/socket_fake.h"
#include "uni/net/tcp_socket.h"
#include "uni/net/udp_socket.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace uni::net {

namespace handle_detail {

template <class S>
bool isOpen(const S& socket)
{
    if constexpr (std::is_base_of_v<Socket, S>)
        return socket.getDescriptor() != -1;
    else
        return socket.isOpen();
}

// Operating-system sockets of the handles are IPv4.
template <class S>
std::shared_ptr<S> makeSocket(uint32_t flags)
{
    if constexpr (std::is_base_of_v<Socket, S>)
        return std::make_shared<S>(flags, kFamilyIpv4);
    else
        return std::make_shared<S>(static_cast<int>(flags));
}

} // namespace handle_detail

// The sockets of one or more handles, with the state of each local address (0 open, -1 not
// open when it entered the group), for adding them to a socket set.
template <class S>
class SocketGroup {
public:
    explicit SocketGroup(std::shared_ptr<S> socket) { add(std::move(socket)); }

    // An entry with the same local address text takes the state of the socket appended last.
    void append(const SocketGroup& other)
    {
        for (const auto& socket : other.sockets_)
            add(socket);
    }

    const std::vector<std::shared_ptr<S>>& sockets() const& { return sockets_; }
    // From a temporary group (handle.sockets().sockets()): a copy, not a dangling reference.
    std::vector<std::shared_ptr<S>> sockets() && { return std::move(sockets_); }
    const std::map<std::string, int>& status() const { return status_; }

private:
    void add(std::shared_ptr<S> socket)
    {
        status_[socket->getLocalAddress()] = handle_detail::isOpen(*socket) ? 0 : -1;
        sockets_.push_back(std::move(socket));
    }

    std::vector<std::shared_ptr<S>> sockets_;
    std::map<std::string, int> status_;
};

// One connection or datagram socket; closes it when the handle goes, even while a group still
// holds the object.
template <class S>
class SocketHandle : private NonCopyable {
public:
    explicit SocketHandle(uint32_t flags = SocketFlag::Connected | SocketFlag::ReuseAddress)
        : socket_(handle_detail::makeSocket<S>(flags))
    {
    }
    ~SocketHandle() { socket_->close(); }

    UniResult send(const void* data, size_t size) { return socket_->send(data, size); }
    // size goes in as the buffer size and comes out as the count received, 0 on failure.
    UniResult receive(void* buffer, size_t& size, bool partial)
    {
        const UniResult got = socket_->receive(buffer, size, partial);
        size = got >= 0 ? static_cast<size_t>(got) : 0;
        return got;
    }
    UniResult receiveFrom(void* buffer, size_t& size, std::string& address, int& port, bool partial)
    {
        const UniResult got = socket_->receiveFrom(buffer, size, address, port, partial);
        size = got >= 0 ? static_cast<size_t>(got) : 0;
        return got;
    }
    bool isOpen() const { return handle_detail::isOpen(*socket_); }
    void close() { socket_->close(); }
    SocketGroup<S> sockets() const { return SocketGroup<S>(socket_); }

private:
    std::shared_ptr<S> socket_;
};

// One listening stream socket (TCPSocket or TCPSocketFake) accepting into connection handles.
// The listener stays open while a group holds it after the handle is gone.
template <class S>
class ServerSocketHandle : private NonCopyable {
public:
    ServerSocketHandle()
        : socket_(handle_detail::makeSocket<S>(SocketFlag::Listener))
    {
    }
    ~ServerSocketHandle() = default;

    // -9 when open already; else the socket's open result for that address.
    UniResult bindAndOpen(const std::string& address, uint16_t port)
    {
        if (handle_detail::isOpen(*socket_))
            return kUniSystemError;
        socket_->setLocalAddress(address, port);
        return socket_->open();
    }
    // -9 when the connection's socket is still open: close it before accepting again.
    UniResult accept(SocketHandle<S>& connection)
    {
        const std::shared_ptr<S> socket = connection.sockets().sockets().front();
        if (handle_detail::isOpen(*socket))
            return kUniSystemError;
        return socket->accept(*socket_);
    }
    SocketGroup<S> sockets() const { return SocketGroup<S>(socket_); }

private:
    std::shared_ptr<S> socket_;
};

extern template class SocketGroup<TCPSocket>;
extern template class SocketGroup<UDPSocket>;
extern template class SocketGroup<TCPSocketFake>;
extern template class SocketGroup<UDPSocketFake>;
extern template class SocketHandle<TCPSocket>;
extern template class SocketHandle<UDPSocket>;
extern template class SocketHandle<TCPSocketFake>;
extern template class SocketHandle<UDPSocketFake>;
extern template class ServerSocketHandle<TCPSocket>;
extern template class ServerSocketHandle<TCPSocketFake>;

} // namespace uni::net
