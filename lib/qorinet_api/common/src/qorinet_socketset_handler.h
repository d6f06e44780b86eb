#pragma once

// The listening sockets of a server that listens on every address of the node: one socket per
// address, added and dropped as addresses come and go.

#include "uni/net/socket_set.h"
#include "uni/net/tcp_socket.h"
#include "uni/netif/ip_address_pair.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qorinet_api {

struct SocketHandlerParams {
    uint32_t socketFlags;  // listening mode with address reuse in both users
    uint32_t port;
    const char* role = "";  // the service, as a socket that cannot be opened is reported
};

// Not synchronised: belongs to the thread of the server that holds it.
class QORINetSocketSetHandler {
public:
    using SocketFactory = std::function<std::shared_ptr<uni::TCPSocket>(uint32_t flags)>;
    using Sleeper = std::function<void(uint32_t milliseconds)>;

    static constexpr int kOpenAttempts = 20;
    static constexpr uint32_t kRetryPauseMs = 1000;

    QORINetSocketSetHandler();
    QORINetSocketSetHandler(SocketFactory factory, Sleeper sleep);

    void clear();
    // Keeps a socket once; its state is -1 without a descriptor, else 0.
    void add(const std::shared_ptr<uni::TCPSocket>& socket, uint32_t netmask = 0);
    // Opens every held socket without a descriptor: 0 when one is open (or none is held), else -9.
    int openSockets();
    // Creates and opens a socket per address not yet held (up to 20 attempts, a second apart) and
    // puts it into the wait set; one that does not open is reported to the operator. Returns
    // the addresses of all held sockets.
    uni::IpAddressPairVec handleNewAddresses(const SocketHandlerParams& params, const uni::IpAddressPairVec& addresses,
                                             uni::SocketSet& waitSet);
    // Keeps the sockets of the given addresses only (netmasks not compared) and makes them the
    // whole wait set. Returns their addresses.
    uni::IpAddressPairVec handleRemoveAddresses(const uni::IpAddressPairVec& addresses, uni::SocketSet& waitSet);

    uni::IpAddressPairVec heldAddresses() const;
    // The held socket that is this one; null for another.
    std::shared_ptr<uni::TCPSocket> heldSocket(const uni::Socket* socket) const;
    // Whether a held socket has a descriptor; asked on every pass of a server's loop.
    bool anyOpen() const;
    // Puts every held socket into the wait set (a closed one is refused there).
    void addSocketsTo(uni::SocketSet& waitSet) const;
    // The held sockets, in no particular order.
    std::vector<std::shared_ptr<uni::TCPSocket>> heldSockets() const;
    // Result of the last open attempt per address text.
    const std::map<std::string, int>& socketStates() const { return states_; }

private:
    bool holdsAddress(const std::string& address) const;

    SocketFactory factory_;
    Sleeper sleep_;
    // Ordered by object identity; the value is the netmask of the socket's address.
    std::map<std::shared_ptr<uni::TCPSocket>, uint32_t> sockets_;
    std::map<std::string, int> states_;
};

} // namespace qorinet_api
