#pragma once

// Out of descriptors (or of kernel memory) an accept fails and leaves the connection in the
// listen queue: the listener stays readable, and a loop that waits on it would fail again at
// once, and again. Such a loop rests the listener instead: out of its wait set for a short
// pause, after which it rejoins the set. The operator hears of it once.
//
// A socket that its wait set refuses would never be read: no loop keeps one.

#include "uni/channel_logger.h"
#include "uni/net/socket_set.h"
#include "uni/net/tcp_socket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qorinet_api {

class ListenerRest {
public:
    static constexpr uint32_t kPauseMs = 100;
    // An accept as the servers take it from their host: 0, or the errno of the failure.
    using Accept = std::function<int(uni::TCPSocket& socket, const uni::TCPSocket& listener)>;

    // channel and role name the service in the record that tells of a shortage.
    ListenerRest(const uni::log::ChannelLogger& channel, std::string role);

    // Takes the listener's next connection into socket: 0, or the errno of the failure.
    static int accept(uni::TCPSocket& socket, const uni::TCPSocket& listener);
    // The failures after which the listener stays readable and the next accept fails as well.
    static bool isShortage(int error);

    // After an accept on the listener failed with error (an errno): for a shortage the listener
    // leaves the set for the pause, and true. Told as "...; connections are accepted again
    // after a pause" (see tell).
    bool restAfter(int error, uni::SocketSet& set, const std::shared_ptr<uni::TCPSocket>& listener, uint64_t nowUs);
    // The first shortage since an accept succeeded is told as an error: "cannot accept a
    // <role> connection: <reason>; <outcome>".
    void tell(int error, std::string_view outcome);
    // Once a pass of the loop: a listener whose pause is over rejoins the set, unless it was
    // closed or dropped meanwhile or is there again already.
    void resume(uni::SocketSet& set, uint64_t nowUs);
    // An accept succeeded: the next shortage is told again.
    void accepted() { told_ = false; }

    // An accepted connection into the set. One the set refuses is closed and told as an error,
    // "cannot wait on a <role> connection from <peer>; it is closed": false then.
    bool watchAccepted(uni::SocketSet& set, uni::Socket& accepted) const;
    // An open listener into the set. One the set refuses cannot be served: told as a start-up
    // fault, "cannot wait on <address>:<port> (TCP, <role>) for connections", and false.
    bool watchListener(uni::SocketSet& set, uni::Socket& listener) const;

private:
    struct Resting {
        std::weak_ptr<uni::TCPSocket> listener;
        uint64_t untilUs;
    };

    const uni::log::ChannelLogger& channel_;
    std::string role_;
    std::vector<Resting> resting_;
    bool told_ = false;
};

} // namespace qorinet_api
