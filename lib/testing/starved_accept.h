#pragma once

// A server's accept on a host out of descriptors: while failing is above 0 each accept fails
// with EMFILE and leaves the connection in the listen queue, as the kernel's does; after that
// it takes the connection. While losing is above 0 an accept takes the connection but hands the
// server a socket without its descriptor, one that no wait set takes.

#include "qorinet_api/common/src/listener_rest.h"

#include <atomic>
#include <cerrno>
#include <memory>

namespace qn_testing {

class StarvedAccept {
public:
    int operator()(uni::TCPSocket& socket, const uni::TCPSocket& listener)
    {
        if (failing > 0) {
            --failing;
            ++failed;
            return EMFILE;
        }
        const int error = qorinet_api::ListenerRest::accept(socket, listener);
        if (error == 0 && losing > 0) {
            --losing;
            socket.close();
        }
        return error;
    }

    // The accept of a server that takes it as a function; it keeps this alive for the server.
    static qorinet_api::ListenerRest::Accept sharedWith(std::shared_ptr<StarvedAccept> accept)
    {
        return [accept](uni::TCPSocket& socket, const uni::TCPSocket& listener) { return (*accept)(socket, listener); };
    }

    std::atomic<int> failing {0};
    std::atomic<int> failed {0};
    std::atomic<int> losing {0};
};

} // namespace qn_testing
