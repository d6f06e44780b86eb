#pragma once

// The network face of the system service: one TCP client at a time on every served address
// (control port + 6) and framed datagrams on UDP 9237 (unicast, broadcast, group 224.1.1.1) for
// restart, reboot, IP configuration and date and time. The server only posts events; the node
// system acts on them. No request is authenticated: reaching a node of unknown address by
// broadcast is what the service is for.

#include "qorinet_api/common/src/listener_rest.h"
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_net_observer.h"
#include "qorinet_api/common/src/qorinet_ports.h"
#include "qorinet_api/common/src/qorinet_socketset_handler.h"
#include "qorinet_api/common/src/stream_read_ahead.h"
#include "qorinet_api/system/src/qorinet_node_announce.h"
#include "qorinet_api/system/src/system_event_sink.h"
#include "uni/net/socket_set.h"
#include "uni/net/tcp_socket.h"
#include "uni/net/udp_socket.h"
#include "uni/netif/ip_address_pair.h"
#include "uni/netif/net_if_monitor.h"
#include "uni/uni_thread/event_queue.h"
#include "uni/uni_thread/semaphore.h"
#include "uni/uni_thread/thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qorinet_api {

struct QORINetSystemServerParameters {
    int32_t ipConfigMode = 1;  // 1: every IPv4 address of the node, 0: the listed ones, else none
    int32_t port = 0;          // control port; 0: the default ports
    uni::IpAddressPairVec addresses;
    std::string hwAddress;  // not read by the server
};

// The host facilities of the server; the defaults are the real ones.
struct QORINetSystemServerHost {
    std::shared_ptr<IfNetIfProvider> interfaces;         // null: the system's interfaces
    uni::NetlinkSocketOpener netlinkOpener;              // empty: the kernel's netlink socket
    std::function<uint64_t()> wallClockUs;               // empty: the wall clock
    std::function<void(uint32_t milliseconds)> sleepMs;  // empty: really sleeps
    ReceiveLimits::Clock monotonicUs = nullptr;          // null: the system's monotonic clock
    ListenerRest::Accept accept;                         // empty: the kernel's accept
    uint16_t requestPort = 9237;
    std::string requestGroup = "224.1.1.1";
};

class QORINetSystemServer;

// The interface monitor's observer: forwards to the server while it is attached.
class NetNotificationWrapper : public uni::IfNetIfNotifications {
public:
    explicit NetNotificationWrapper(QORINetSystemServer* server) : server_(server) {}
    void onNetIfEvent(uint32_t interfaceIndex, uni::NetIfEvent event) override;
    void detach() { server_ = nullptr; }

private:
    std::atomic<QORINetSystemServer*> server_;
};

// One client at a time, but no client can keep the others out: a connection that has sent no
// whole request for kClientIdleUs gives way to the next one that connects, a message that
// arrives in parts is gathered across loop turns instead of holding the loop, and a client that
// takes no answers is given up once its connection is full.
//
// Threads: the owner constructs, sets the version, DHCP flag and event sink, starts, stops and
// destroys; the interface monitor calls onNetIfChange; getAddresses may be called from any
// thread. Everything else, socket work included, runs on the server thread once it runs.
class QORINetSystemServer : public uni::Thread, public QORINetBase {
public:
    static constexpr uint32_t kBufferSize = 8192;
    static constexpr uint32_t kAcceptPortOffset = 6;
    static constexpr uint32_t kAnnouncePortOffset = 2;
    static constexpr uint32_t kAcceptSocketFlags = 0x140;
    static constexpr uint64_t kAnnouncePeriodUs = 2'000'000;
    // A message on the connection: at most 64 KiB of payload, whole within 5 s.
    static constexpr uint32_t kMaxRequestPayload = 64 * 1024;
    static constexpr uint64_t kRequestDeadlineUs = 5'000'000;
    // A client keeps its connection this long after its accept or its last whole request while
    // another one wants to connect.
    static constexpr uint64_t kClientIdleUs = 3'000'000;
    static constexpr uint64_t kDrainDeadlineUs = 1'000'000;
    static constexpr uint64_t kRefusedDateLogIntervalUs = 1'000'000;

    QORINetSystemServer(const QORINetSystemServerParameters& parameters,
                        std::shared_ptr<IfSystemAnnouncer> announcer, QORINetSystemServerHost host = {});
    ~QORINetSystemServer() override;

    // 0 once the thread runs; at once when it runs already. -16 when it cannot serve: every
    // accept socket it holds, or its request socket, is unbound (its thread ends then).
    int32_t start();
    void stop();

    void setVersionText(const std::string& text);
    void setDhcp(bool dhcp);
    void setEventSink(IfSystemEventSink* sink) { eventSink_ = sink; }

    bool isRunning() const { return running_; }
    // The sockets the last start found unbound, each as "TCP 127.0.0.1:9243: Address already in
    // use", joined by "; "; empty when all are bound. Set before start returns.
    std::string unboundSockets() const;
    uni::IpAddressPairVec getAddresses() const;
    QORINetPorts getPorts() const;
    uint32_t announcePort() const { return announcePort_; }
    int32_t ipConfigMode() const { return ipConfigMode_; }
    // Last open result per accept address; while the thread does not run.
    std::map<std::string, int> acceptSocketStates() const;

    void configure(const QORINetSystemServerParameters& parameters);
    void applyIpConfig(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports);

    // From the interface monitor's thread: queued for the server thread.
    void onNetIfChange(int32_t interfaceIndex, int32_t event);

protected:
    void run() override;
    void onStopRequest() override;

private:
    struct IpConfig {
        uni::IpAddressPairVec addresses;
        QORINetPorts ports;
    };

    // Server loop.
    // The unbound sockets' text, and whether the server can serve without them.
    bool noteUnboundSockets();
    void handleReadySocket(uni::Socket* ready);
    void handleDatagram();
    // Reads what the client has sent and handles every whole message of it.
    void handleClientInput();
    // Takes the whole message at the front of the client's input; false when the client is gone.
    bool takeClientMessage();
    void acceptClient(const std::shared_ptr<uni::TCPSocket>& listener);
    // Accepts the listener's waiting connection into the socket; false when there was none to
    // take for want of descriptors, and the listener rests.
    bool acceptInto(uni::TCPSocket& socket, const std::shared_ptr<uni::TCPSocket>& listener);
    // Handles what the connected client has sent already, its end included.
    void settleClientInput();
    // Ends the connection, its partial message dropped, and posts the client's end.
    void endClient();
    void closeClient();
    // Ends a client whose message has been arriving for longer than kRequestDeadlineUs.
    void expireClientMessage();
    void processEvent();
    void announceIfDue();
    bool hasOpenAcceptSocket() const;
    // Every open accept socket, the request socket and the client connection.
    void rebuildSocketSet();
    // Closes the client when its address is no longer served.
    void dropClientOfLostAddress();
    // An answer the client does not take in whole ends the connection.
    int32_t sendReply(uint16_t command, uint32_t payloadLength);
    void sendCloseNotice();
    void closeConnections();
    void postEvent(int32_t eventId, const std::string& payload = {});

    // Addresses.
    void doConfigureServer(const IpConfig& config);
    void configureAcceptSockets();
    void configureAnnounceSocket();
    void onInterfaceChange(int32_t interfaceIndex, int32_t event);
    void onNewAddresses(const uni::IpAddressPairVec& addresses);
    void onRemoveAddresses(const uni::IpAddressPairVec& remaining);
    void setServedAddresses(const uni::IpAddressPairVec& addresses);
    IpConfig currentConfig() const;

    // Commands.
    int32_t dispatchCommand(uint32_t command, uint32_t payloadLength, const uint8_t* payload, bool fromConnection);
    void answerValue(uint16_t command, int32_t value);
    void handleRestartServer(uint16_t command);
    void handleReboot(uint16_t command);
    void handleIpConfig(uint16_t command, uint32_t payloadLength, const uint8_t* payload, bool fromConnection);
    void handleGetDateTime(uint16_t command);
    void handleSetDateTime(uint16_t command, uint32_t payloadLength, const uint8_t* payload);
    void logRefusedDateTime(const std::optional<std::string>& text);

    std::shared_ptr<IfSystemAnnouncer> announcer_;
    QORINetSystemServerHost host_;

    mutable std::mutex configLock_;  // current_ and pending_
    IpConfig current_;
    IpConfig pending_;
    std::atomic<int32_t> ipConfigMode_{1};
    std::atomic<uint32_t> announcePort_{0};

    std::vector<uint8_t> buffer_;
    std::atomic<int32_t> status_{-3};
    std::atomic<bool> quit_{false};
    std::atomic<bool> running_{false};
    uni::Semaphore started_;

    QORINetSocketSetHandler acceptSockets_;
    uni::TCPSocket client_;
    StreamReadAhead clientInput_ {kMaxRequestPayload + kMessageOverhead};
    uint64_t clientRequestUs_ = 0;  // monotonic: the accept or the last whole request
    uint64_t clientPartialUs_ = 0;  // monotonic: first bytes of the message held in part
    uni::UDPSocket requestSocket_;
    uni::SocketSet socketSet_;
    ListenerRest listenerRest_;

    mutable std::mutex unboundLock_;  // unbound_
    std::string unbound_;

    mutable std::mutex identityLock_;  // versionText_ and dhcp_
    std::string versionText_;
    bool dhcp_ = false;
    std::atomic<IfSystemEventSink*> eventSink_{nullptr};
    uni::EventQueue ownEvents_;
    uint64_t lastAnnounceUs_ = 0;
    std::optional<uint64_t> refusedDateLogUs_;  // monotonic: the last line about a refused setting
    uint32_t refusedDatesUnlogged_ = 0;         // refused since that line

    NetInterfaceObserver observer_;
    uni::NetIfMonitor monitor_;
    std::shared_ptr<NetNotificationWrapper> notifications_;
};

} // namespace qorinet_api
