#pragma once

#include "uni/singleton.h"

#include <boost/bimap.hpp>

#include <map>
#include <mutex>
#include <string>

namespace uni {
class IpAddressPair;
}

namespace uni::net {

class SocketFake;

// Where fake sockets find each other: listeners and datagram sockets register "address:port",
// connections are pairs (connecting socket, listener or accepted socket). Owns no socket; a
// fake socket that goes away is forgotten. Created by the first fake socket, lives to the end
// of the process.
class FakeSocketList : public Singleton<FakeSocketList> {
public:
    ~FakeSocketList() override = default;

    // Creates the instance when there is none.
    static void ensureInstance();

    // 0, or -1 when the key is taken.
    int registerSocket(SocketFake* socket, const std::string& address, int port);
    // The first registration, in key order, naming the socket.
    void unregisterSocket(const SocketFake* socket);
    // Pairs the socket with the listener registered under the key. 0 or -1.
    int connect(SocketFake* socket, const std::string& peerAddress, int peerPort);
    // Opens the new socket and hands the listener's pending connection over to it. Always 0.
    int accept(SocketFake* newSocket, SocketFake* listener);
    SocketFake* peerOf(const SocketFake* socket) const;
    // The receiving datagram socket, or null. With broadcast: the first registration in key order
    // on the port whose local address has the destination's broadcast address under its netmask.
    SocketFake* route(const IpAddressPair& destination, int port, bool broadcast) const;
    int listen(SocketFake* socket, int backlog);
    void clear();
    // Drops every registration and pair naming the socket.
    void forget(const SocketFake* socket);

    // Held by fake sockets across steps that must see one state of the registry. Lock order:
    // the registry before any socket's own lock.
    std::unique_lock<std::recursive_mutex> guard() const { return std::unique_lock(mutex_); }

private:
    friend class Singleton<FakeSocketList>;
    FakeSocketList() = default;

    using Pairs = boost::bimap<SocketFake*, SocketFake*>;

    std::map<std::string, SocketFake*> registrations_;
    Pairs pairs_;  // left: connecting socket, right: listener or accepted socket
    mutable std::recursive_mutex mutex_;
};

} // namespace uni::net
