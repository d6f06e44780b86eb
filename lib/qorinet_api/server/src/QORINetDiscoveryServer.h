#pragma once

// Lets clients find the node: a discovery request datagram on the control port + 1 is
// answered with the node-information document, in one datagram to the requester, as often as
// the reply limiter lets it. A request from outside the node's networks is dropped unread.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/reply_rate_limiter.h"
#include "qorinet_api/common/src/server_ip_config.h"
#include "qorinet_api/server/src/if_qorinet_node_servers.h"
#include "uni/net/socket_set.h"
#include "uni/net/udp_socket.h"
#include "uni/uni_thread/event_queue.h"
#include "uni/uni_thread/semaphore.h"
#include "uni/uni_thread/thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qorinet_api {

class QORINetDiscoveryServer : public uni::Thread, public QORINetBase, public IfQorinetDiscoveryServer {
public:
    // (mode, requester address) -> node-information text; empty: not answered. Called on the
    // server's thread.
    using NodeInfoProvider = std::function<std::string(int mode, const std::string& address)>;

    static constexpr uint32_t kBufferSize = 8192;
    static constexpr int kDiscoveryMode = 2;

    // served is called on the server's thread for every request.
    QORINetDiscoveryServer(NodeInfoProvider provider, ServedAddressCallback served, ReplyRateLimiter limiter = {});
    ~QORINetDiscoveryServer() override;

    // Binds the scan socket to 0.0.0.0, control port + 1, and starts the thread; 0 or the
    // socket error, which is reported to the operator. While the socket is open it only
    // answers 0.
    int startServer() override;
    bool isRunning() const override;
    // Ends the thread and closes the scan socket, so that a later start binds again.
    void stopServer();
    // Takes effect at once while idle, else within one wait of the thread.
    void setIpConfig(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports) override;
    uint32_t getBufferSize() const { return kBufferSize; }

protected:
    void run() override;
    // Reached only by a request from the node's networks that the limiter would answer now.
    virtual void handleScanMessage(uint32_t command, uint32_t length, const uint8_t* payload,
                                   const std::string& sourceAddress);

private:
    void answerRequest(uint32_t command, uint32_t length, const std::string& sourceAddress);
    void applyIpConfig(const ServerIpConfig& config);
    void pollEvents();
    uint32_t ctrlPort() const;

    NodeInfoProvider provider_;
    ServedAddressCallback served_;
    ReplyRateLimiter limiter_;  // the server's thread only
    mutable std::mutex configLock_;  // current_ and pending_; never held around a socket call
    ServerIpConfig current_;
    ServerIpConfig pending_;
    std::mutex controlLock_;  // start and stop
    std::vector<uint8_t> messageBuffer_;
    int scanStatus_ = -3;
    std::atomic<bool> stopRequested_ {false};
    uni::Semaphore startGate_ {0};
    uni::UDPSocket scanSocket_;
    uni::SocketSet socketSet_;
    uni::EventQueue events_;
};

} // namespace qorinet_api
