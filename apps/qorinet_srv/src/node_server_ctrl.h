#pragma once

#include "qorinet_api/common/src/listener_rest.h"
#include "qorinet_api/common/src/local_control_port.h"
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_srv/src/if_node_server_data.h"
#include "uni/net/socket_set.h"
#include "uni/net/tcp_socket.h"

#include <sys/time.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qorinet_srv {

// The local control link: the system service daemon on the same machine reads the node's
// information over 127.0.0.1. One client at a time, one request (0x20, answered by 0x4020
// with the node-info text). No thread: the node server calls serve once per loop pass.
class NodeServerCtrl : public qorinet_api::QORINetBase {
public:
    static constexpr uint16_t kCmdGetNodeInfo = 0x20;

    struct Options {
        uint16_t port = qorinet_api::LocalControlPort::kDefault;  // 0: a port the system chooses
        // A request is bounded in size and must be whole within its deadline, so that no
        // peer stalls the node server's loop (and with it the watchdog).
        qorinet_api::ReceiveLimits limits = qorinet_api::ReceiveLimits::smallRequest();
        // Bounds each read of a request, so that the deadline is checked in time.
        uint32_t readTimeoutMs = 100;
        // Bounds the send of a reply to a peer that does not read.
        uint32_t sendTimeoutMs = 1000;
        std::function<void(uint32_t milliseconds)> sleep;  // empty: the real sleep
        qorinet_api::ListenerRest::Accept accept;            // empty: the kernel's accept
    };

    explicit NodeServerCtrl(IfNodeServerData& nodeServer);
    NodeServerCtrl(IfNodeServerData& nodeServer, Options options);
    ~NodeServerCtrl() override;
    NodeServerCtrl(const NodeServerCtrl&) = delete;
    NodeServerCtrl& operator=(const NodeServerCtrl&) = delete;

    // Opens the listening socket (once; a second call finds it open): 0, or -1 after ten failed
    // attempts 500 ms apart or for a listener that cannot be waited on, each reported to the
    // operator.
    int configure();
    // One pass: accept a client, or read and answer one request. 0 when nothing happened,
    // after an accept, after one that failed for want of descriptors (told once; the listener
    // rests a while) and after the peer closed; the request's size on the wire once one was
    // read; a negative UniResult on failure (the connection is then closed).
    int serve(timeval timeout);

    // The port listened on once configured (the chosen one when the option was 0).
    uint16_t listeningPort() const;
    bool isClientConnected() const { return connection_->getDescriptor() != -1; }

private:
    int acceptClient();
    int readRequest();
    int sendNodeInfo();
    void resetConnection();

    IfNodeServerData& nodeServer_;
    Options options_;
    std::shared_ptr<uni::TCPSocket> listener_;
    std::shared_ptr<uni::TCPSocket> connection_;
    uni::SocketSet socketSet_;
    qorinet_api::ListenerRest listenerRest_;
    std::vector<uint8_t> buffer_;
};

} // namespace qorinet_srv
