#pragma once

// Hands the daemon's log to one network client: every record is stamped with the local time,
// queued, kept in a history of the last 1000 and sent in batches (command 6) over a TCP
// connection to the log port. Log discovery (command 4 on the control port + 3) is answered
// with a short description of the service (command 5), as often as the reply limiter lets it; a
// request from outside the node's networks is dropped unread.

#include "qorinet_api/common/src/listener_rest.h"
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_socketset_handler.h"
#include "qorinet_api/common/src/reply_rate_limiter.h"
#include "qorinet_api/common/src/server_ip_config.h"
#include "qorinet_api/log/src/if_approved_clients.h"
#include "qorinet_api/log/src/log_history.h"
#include "qorinet_api/server/src/if_qorinet_node_servers.h"
#include "uni/byte_fifo.h"
#include "uni/calendar_time.h"
#include "uni/net/socket_set.h"
#include "uni/net/tcp_socket.h"
#include "uni/net/udp_socket.h"
#include "uni/uni_thread/event_queue.h"
#include "uni/uni_thread/semaphore.h"
#include "uni/uni_thread/thread.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qorinet_api {

inline constexpr uint16_t kLogBatch = 6;

class QORINetLogServer : public uni::Thread, public QORINetBase, public IfQorinetLogServer {
public:
    using LocalClock = std::function<uni::DateTime()>;

    // What bounds the server's patience with its client.
    struct ClientLimits {
        uint32_t sendTimeoutMs = 2000;     // a client that stops reading loses its connection
        uint32_t receiveTimeoutMs = 100;   // lets a message read check its deadline
        ReceiveLimits message = ReceiveLimits::smallRequest();
        uint32_t drainTimeoutMs = 1000;    // after the close notice, in total
    };

    static constexpr uint32_t kBufferSize = 8192;

    QORINetLogServer();
    QORINetLogServer(LocalClock clock, ClientLimits limits, ReplyRateLimiter discoveryReplies = {});
    ~QORINetLogServer() override;

    // Starts the thread unless it runs; 0.
    int startServer() override;
    bool listenFailed() const override { return listenFailed_; }
    void stopServer();
    // Applied on the server thread while it runs, else at once on the caller's thread.
    void setIpConfig(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports) override;
    // The interface monitor's reports; the list given on removal holds the addresses that remain.
    void addressesAdded(const uni::IpAddressPairVec& addresses) override;
    void addressesRemoved(const uni::IpAddressPairVec& remaining) override;
    // Any thread; dropped while the server thread does not run.
    void addLogRecord(const std::string& message) override;
    void setVersionText(const std::string& text) override;
    bool setPriority(int32_t priority) override { return uni::Thread::setPriority(priority); }
    // A connection from an approved command client's address takes the client place from one
    // that is not: a silent connection cannot keep the log from the node's user.
    void setApprovedClients(const IfApprovedClients* approved) override;

    bool isRunning() const;
    bool isClientConnected() const { return clientConnected_; }
    uint32_t getBufferSize() const { return kBufferSize; }

protected:
    void run() override;
    // Reached only by a request from the node's networks that the reply limiter would answer now.
    virtual void handleScanMessage(uint32_t command, uint32_t length, const uint8_t* payload,
                                   const std::string& sourceAddress);
    // Takes the listener's next connection into socket: 0, or the errno of the failure. Tests
    // replace it to run out of descriptors.
    virtual int acceptInto(uni::TCPSocket& socket, const uni::TCPSocket& listener);

private:
    enum Event : int32_t { ConfigureEvent = 0, NewAddressesEvent = 0x200100, RemoveAddressesEvent = 0x200101 };

    int startServerLocked();
    void doConfigureServer(const ServerIpConfig& config);
    void configureAcceptSockets();
    // The open log listeners into the wait set; one the set refuses is closed. False when
    // listeners are held and none of them is watched.
    bool watchListeners();
    void configureScanSocket();
    void pollEvents();
    void onEventNewAddresses(const uni::IpAddressPairVec& addresses);
    void onEventRemoveAddresses(const uni::IpAddressPairVec& remaining);

    void serveClient();
    void acceptClient(const std::shared_ptr<uni::TCPSocket>& listener);
    bool takesClientPlace(const std::string& incoming, const std::string& current);
    void beginClient();
    void serveScanSocket();
    std::string buildScanReply(const uni::IpAddressPair& chosen, const std::string& clientAddress);
    int sendToRequester(const std::string& address, uint16_t port, uint16_t command, uint32_t length);
    int sendQueuedRecords();
    void sendLogHistory();
    int sendBatch(uint32_t length);
    void closeClient();
    void closeConnections();
    void drainClient();

    LocalClock clock_;
    ClientLimits limits_;
    ReplyRateLimiter discoveryReplies_;  // the server thread only

    std::mutex controlLock_;  // start, stop and configuration on callers' threads
    ServerIpConfig current_;

    LogHistory history_;
    std::vector<uint8_t> receiveBuffer_;
    std::vector<uint8_t> sendBuffer_;

    // Record intake. No record may be logged while queueLock_ is held: it would come back here.
    std::mutex queueLock_;
    bool accepting_ = false;  // under queueLock_: the server thread runs
    std::deque<uint32_t> queuedLengths_;
    uni::ByteFifo queuedBytes_;

    // Held while the approved clients are asked, so that a change returns only when the
    // previous one is asked no more. Taken before any lock of the one asked.
    std::mutex approvedLock_;
    const IfApprovedClients* approved_ = nullptr;

    std::mutex versionLock_;
    std::string versionText_;

    int startStatus_ = -3;
    std::atomic<bool> stopRequested_ {false};
    std::atomic<bool> clientConnected_ {false};
    std::atomic<bool> listenFailed_ {false};
    uni::Semaphore startGate_ {0};
    uni::UDPSocket m_sock_log_scan;
    QORINetSocketSetHandler m_sock_accept;
    uni::TCPSocket client_;
    uni::SocketSet socketSet_;
    ListenerRest listenerRest_;
    uni::EventQueue events_;
};

} // namespace qorinet_api
