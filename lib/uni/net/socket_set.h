#pragma once

#include "uni/net/socket.h"

#include <poll.h>
#include <sys/time.h>

#include <functional>
#include <string>
#include <vector>

namespace uni {

// Readiness multiplexer of a network loop: poll runs only when the previous result has been
// handed out, then the ready members come out one per call in the order of add. Any open
// descriptor can be a member, whatever its number. The set never opens, closes or deletes a
// socket, and belongs to one thread.
class SocketSet {
public:
    // How an empty set waits out its time-out; replaced in tests.
    using IdleWait = std::function<void(const timeval&)>;

    SocketSet();
    explicit SocketSet(IdleWait idleWait);
    ~SocketSet() = default;
    SocketSet(const SocketSet&) = delete;
    SocketSet& operator=(const SocketSet&) = delete;

    // Leaves the wake descriptor in place.
    void clear();
    // A descriptor polled beside the members that ends a wait early while it reads ready (an
    // event queue's ready descriptor): the wait then answers -8 unless a member is ready too.
    // -1 watches none; the set never reads or closes it.
    void setWakeDescriptor(int descriptor) { wake_ = descriptor; }
    // -5 for a null or closed socket: a refused socket is not waited on.
    UniResult add(Socket* socket);
    // Remove a socket before closing it: a closed one changes nothing.
    UniResult remove(Socket* socket);
    bool contains(const Socket* socket) const;
    bool isReady(const Socket* socket) const;
    // Drops a pending poll result.
    void moveToBack(Socket* socket);

    // One poll pass; null time-out waits without limit. 0, -8, -1 (a member was closed) or -9.
    UniResult wait(const timeval* timeout);
    // The next ready member, polling again once the last pass is handed out.
    UniResult nextReady(Socket** socket, const timeval* timeout);
    bool hasPending() const { return cursor_ < members_.size(); }
    // The next ready member of the current pass, or null; never polls.
    Socket* nextPending();

    // "address:port; " for every member.
    std::string toString() const;

private:
    // ppoll over every entry until one is ready or the time-out passed: 0, -8 or -9.
    UniResult pollMembers(const timeval* timeout);

    // One poll entry per member entry, in the same order. An entry whose descriptor was
    // removed while another entry of the same socket stays has descriptor -1: poll skips it.
    std::vector<Socket*> members_;
    std::vector<pollfd> watched_;
    size_t cursor_ = 0;  // members_.size() when no result is pending
    IdleWait idleWait_;
    int wake_ = -1;
};

} // namespace uni
