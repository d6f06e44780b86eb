#pragma once

// The listening side of the command connection: one accept socket on the control port of every
// served address, the pending connections and the one approved client connection, all read and
// written on the thread "QORINet_Base_Server", which never waits on one of them. A derived
// server fills in the hooks.

#include "qorinet_api/common/src/listener_rest.h"
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_net_observer.h"
#include "qorinet_api/common/src/qorinet_socketset_handler.h"
#include "qorinet_api/common/src/stream_read_ahead.h"
#include "qorinet_api/server/src/if_ip_config.h"
#include "qorinet_api/server/src/message_send_queue.h"
#include "uni/net/socket_set.h"
#include "uni/net/tcp_socket.h"
#include "uni/netif/net_if_monitor.h"
#include "uni/uni_thread/event_queue.h"
#include "uni/uni_thread/semaphore.h"
#include "uni/uni_thread/thread.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace qorinet_api {

class QORINetBaseServer : public uni::Thread,
                          public QORINetBase,
                          public uni::IfNetIfNotifications,
                          public IfIpConfig {
public:
    static constexpr int32_t kEventConfigure = 0;
    static constexpr int32_t kEventInterface = 0x200000;
    static constexpr size_t kMaxPendingConnections = 16;
    static constexpr uint32_t kPendingReceiveTimeoutMs = 1000;
    // A pending connection's message is read as its bytes arrive, never waited for: from its
    // first byte the whole of it must be there within this, or the connection is closed.
    static constexpr uint32_t kPendingMessageTimeoutMs = 1000;
    // The client's replies are written as its connection takes them, from its send queue. A
    // client whose connection takes none of them for this long is given up: about as long as
    // the command server bears a silent client before it checks its host.
    static constexpr uint32_t kClientSendTimeoutMs = 2000;
    // While more of the client's replies than this wait in its send queue, its requests are
    // not read: a client that asks on without reading the answers holds no more of the node.
    static constexpr size_t kClientBacklogBytes = 4 * 1024 * 1024;
    // The client connection's receive time-out, and how long after the wait set was last asked
    // the client's next request is waited for in the read itself (see clientRequestArrived).
    static constexpr uint32_t kConversationWindowMs = 5;

    // How long a connection is drained after the close notice: waits without data, the length
    // of one wait, and the whole drain whatever arrives. A rejected connection is drained in
    // the loop's own wait: it is closed once nothing has arrived for idleWaits waits, or when
    // the whole drain is over.
    struct DrainLimits {
        int idleWaits = 50;
        uint32_t waitMs = 20;
        uint64_t totalUs = 1'000'000;

        uint64_t quietUs() const { return uint64_t {waitMs} * 1000 * static_cast<uint64_t>(idleWaits); }
    };

    // listener: told of address changes; not owned, may be null.
    explicit QORINetBaseServer(NetAddressObserver* listener,
                               std::shared_ptr<IfNetIfProvider> interfaces = std::make_shared<UniNetIfProxy>());
    ~QORINetBaseServer() override;

    // While the thread runs the change is carried out on it; otherwise here and now.
    void configureServer(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports, uint32_t observerMode);
    // 0 once the thread body has begun. The thread ends by itself when no accept socket is open.
    virtual int startServer();
    void stopServer();
    // True when the last configuration held accept sockets and none of them could be opened
    // (each was reported to the operator): the control port is served nowhere.
    bool listenFailed() const { return listenFailed_; }

    // Any thread.
    uni::IpAddressPairVec getAddresses() override;
    QORINetPorts getPorts() override;
    // Any thread: whether address lies in the network of one of the served addresses. Asked
    // for every datagram a scan service takes, so the list is not copied for it.
    bool servesNetworkOf(const std::string& address);
    // Any thread: queued for the server's thread.
    virtual void notifyInterfaceEvent(int32_t interfaceIndex, int32_t event);
    void onNetIfEvent(uint32_t interfaceIndex, uni::NetIfEvent event) override;

    static uint32_t bufferSize() { return 8192; }
    // The size of the message buffer; for tests, between messages.
    size_t messageBufferSize() const { return message_.size(); }

protected:
    void run() override;

    virtual void handlePendingMessage(uni::TCPSocket& socket, uint32_t command, uint32_t length,
                                      const uint8_t* payload) = 0;
    virtual void dispatchCommand(uint32_t command, uint32_t length, const uint8_t* payload) = 0;
    virtual void onServerStarted() = 0;
    virtual void connectionOpened(uni::TCPSocket& socket) = 0;
    // byNotice 1: the client sent the close notice; 0: a read failed.
    virtual void connectionClosed(int byNotice) = 0;
    virtual void onServerIdle() = 0;
    virtual void afterRemoveAddresses() = 0;
    virtual void afterNewAddresses() = 0;
    // Just before the client connection is closed, whatever the reason: other threads that
    // write on it must let go of it here.
    virtual void clientConnectionClosing() {}

    // The operations below belong to the server's thread.
    bool isClientConnected() const;
    void promoteToClient(uni::TCPSocket& socket);
    // The close notice, then the connection is drained while the loop goes on.
    void rejectPending(uni::TCPSocket& socket);
    void closeClient();
    // One framed message into the client connection's send queue (see clientReplies).
    int32_t sendReply(const uint8_t* buffer, uint16_t command, uint32_t length);
    // One framed message on any connection: on the client connection through its send queue,
    // on a pending one written at once. A pending connection whose message was cut short or
    // found no room is closed at the end of the loop's pass, for the peer would read the rest
    // of the stream as the next message or wait for an answer that never comes.
    int32_t sendFramed(uni::Socket& socket, const uint8_t* payload, uint16_t command, uint32_t length);
    uni::TCPSocket& clientConnection() { return client_; }
    // Every message on the client connection goes through it, from any thread: the loop writes
    // on what the connection did not take at once.
    MessageSendQueue& clientReplies() { return clientReplies_; }
    // The buffer of the message being dispatched; a reply may be written into it and may grow it.
    std::vector<uint8_t>& messageBuffer() { return message_; }
    void setDrainLimits(const DrainLimits& limits) { drain_ = limits; }
    // Takes the listener's next connection into socket: 0, or the errno of the failure. Tests
    // replace it to run out of descriptors.
    virtual int acceptInto(uni::TCPSocket& socket, const uni::TCPSocket& listener);

private:
    void doConfigureServer(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports);
    void configureAcceptSockets();
    void configureObserver();
    void rebuildWaitSet();
    // A connection accepted and not (yet) approved, with the message it is sending as far as
    // that has arrived: header first, then the payload and digest it announces. Its writes
    // never wait: a peer that does not read its replies holds nobody.
    struct PendingConnection {
        explicit PendingConnection(std::shared_ptr<uni::TCPSocket> accepted)
            : socket(std::move(accepted))
        {
        }

        std::shared_ptr<uni::TCPSocket> socket;
        std::vector<uint8_t> arriving;
        size_t arrived = 0;
        uint64_t deadlineUs = 0;  // monotonic; set by the message's first byte
    };
    using PendingList = std::list<PendingConnection>;
    // A rejected connection after its close notice, read and thrown away as the loop's wait
    // names it until the peer closes or the drain is over (monotonic microseconds). At most
    // kMaxPendingConnections of them: the oldest gives way.
    struct ClosingConnection {
        std::shared_ptr<uni::TCPSocket> socket;
        uint64_t quietEndUs;  // nothing arrived until then
        uint64_t endUs;       // whatever arrives
    };
    using ClosingList = std::list<ClosingConnection>;

    void acceptConnection(const std::shared_ptr<uni::TCPSocket>& listener, uint64_t nowUs);
    // Out of descriptors the accept socket stays readable: a connection being drained, or else
    // the oldest pending one, gives its descriptor to the newcomer; with none the listener rests.
    void acceptStarved(int error, const std::shared_ptr<uni::TCPSocket>& listener, uint64_t nowUs);
    // The client connection is connected and its requests are read (its replies do not wait
    // beyond kClientBacklogBytes).
    bool readingClient() const;
    // Reads the client connection straight away while its conversation goes on: true when
    // bytes, the end of the connection or an error came, so that readClientMessage takes them.
    bool clientRequestArrived();
    // One answer of the wait set (at most 100 ms) and the socket it names served.
    void serveWaitSet();
    void readClientMessage();
    void readPendingMessage(uni::Socket* ready, uint64_t nowUs);
    // What the message still lacks, as far as it has arrived: its size once whole, -8 while it
    // is not, 0 when the peer closed, a negative code for an error or a length out of bounds.
    int32_t readArrived(PendingConnection& pending, uint64_t nowUs);
    void readClosing(ClosingList::iterator closing, uint64_t nowUs);
    // Pending connections whose message is late and drains that are over.
    void closeExpired(uint64_t nowUs);
    void closeUnwritten();
    // Writes the client's queued replies as far as its connection takes them, gives the client
    // up once it took none for kClientSendTimeoutMs, and reads its requests only while few of
    // its replies wait.
    void writeClientReplies();
    void pauseClientRequests(bool paused);
    PendingList::iterator dropPending(PendingList::iterator pending);
    ClosingList::iterator dropClosing(ClosingList::iterator closing);
    void evictOldestPending();
    void processEvents();
    void handleInterfaceEvent(int32_t interfaceIndex, int32_t event);
    void onNewAddresses(const uni::IpAddressPairVec& addresses);
    void onRemoveAddresses(const uni::IpAddressPairVec& remaining);
    void closeConnections();
    void dropClientConnection();
    // True when it was written whole.
    bool sendCloseNotice(uni::Socket& socket);
    // True when it went out behind every queued reply.
    bool sendClientCloseNotice();
    void drainSockets(const std::vector<uni::Socket*>& sockets, bool pauseOnFailure);
    PendingList::iterator findPending(int descriptor);
    ClosingList::iterator findClosing(int descriptor);
    // The connections into the wait set again: the client, the pending and the closing ones.
    void watchConnections();
    void restoreMessageBuffer();

    // Under currentLock_.
    void setCurrentAddresses(uni::IpAddressPairVec addresses);

    std::vector<uint8_t> message_;
    std::vector<uint8_t> reply_;
    // What is served: written on the server's thread only (under the lock), which reads it
    // without; other threads read it through getAddresses and getPorts. A leaf lock.
    std::mutex currentLock_;
    IfIpConfigStorage current_;
    std::mutex requestedLock_;
    IfIpConfigStorage requested_;
    std::atomic<uint32_t> appliedObserverMode_{1};
    std::atomic<uint32_t> requestedObserverMode_{1};
    NetAddressObserver* listener_;
    NetInterfaceObserver observer_;
    std::atomic<int> startResult_{-3};
    std::atomic<bool> listenFailed_{false};
    std::atomic<bool> stop_{false};
    uni::Semaphore started_;
    QORINetSocketSetHandler m_sock_accept;
    uni::SocketSet waitSet_;
    uni::TCPSocket client_{uni::SocketFlag::Locked, uni::kFamilyIpv4};
    MessageSendQueue clientReplies_{client_};
    bool clientRequestsPaused_ = false;
    // Pending connections are read exactly, so that nothing is left behind when one becomes
    // the client.
    StreamReadAhead clientAhead_;
    // Monotonic microseconds of the last answer of the wait set, and whether a message of the
    // client was the last thing served since.
    uint64_t lastWaitSetPassUs_ = 0;
    bool conversing_ = false;
    PendingList pending_;
    ClosingList closing_;
    // The descriptor of the connection whose message was not written whole in this pass; -1.
    int unwritten_ = -1;
    ListenerRest listenerRest_;
    uni::EventQueue events_;
    DrainLimits drain_;
};

} // namespace qorinet_api
