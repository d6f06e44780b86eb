#pragma once

// The version-2 data server: listens on the data port of every served address, lets the
// approved client connect, greets it with SERVER_INFO and streams sample blocks, CAN frames
// and UART items of every board through its send queue.
//
// Lock order: board-table lock, then send mutex, then the queue's own locks.

#include "qorinet_api/common/src/listener_rest.h"
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_ports.h"
#include "qorinet_api/server/src/board_streams.h"
#include "qorinet_api/server/src/qorinet_data_server_client_unit.h"
#include "qorinet_api/server/src/qorinet_data_server_common.h"
#include "qorinet_api/server/src/data_send_queue.h"
#include "qorinet_api/server/src/if_qorinet_data_server.h"
#include "qorinet_api/server/src/if_qorinet_node_servers.h"
#include "qorinet_api/server/src/qorinet_data_server_sampler.h"
#include "uni/net/socket_set.h"
#include "uni/net/tcp_socket.h"
#include "uni/netif/ip_address_pair.h"
#include "uni/uni_thread/event_queue.h"
#include "uni/uni_thread/semaphore.h"
#include "uni/uni_thread/thread.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace qorinet_api {

class QorinetDataServerV2 : public QorinetDataServerCommon, public IfQorinetDataServerSetup {
public:
    // Raises a sampler thread's priority; true when granted. Replaceable for tests.
    using PrioritySetter = std::function<bool(uni::Thread&, int32_t)>;

    QorinetDataServerV2(uint32_t maxSendQueue, bool realtime);
    ~QorinetDataServerV2() override;

    // 0 once the server loop runs.
    int32_t start() override { return QorinetDataServerCommon::start(); }
    void stop();
    void configure(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports) override;
    bool listenFailed() const override { return !anyListenerOpen_ && hasListeners_; }
    // The server's own thread; the samplers take their priority with each start.
    bool setPriority(int32_t priority) override { return uni::Thread::setPriority(priority); }

    // IfQorinetDataServer
    int32_t appendClockInfo(uni::ByteStorage& buffer, uint32_t offset) override;
    bool isSendQueueBlocking() override { return m_snd_queue.isBlocking(); }
    int32_t stopSamplers() override;
    // The sampler callback: in, the available samples; out, the samples consumed.
    void sendDaqData(unsigned int board, int& count);

    size_t samplerCount();
    void setPrioritySetter(PrioritySetter setter) { prioritySetter_ = std::move(setter); }
    // The data connections' accept, replaceable for tests before the server starts.
    void setAccept(ListenerRest::Accept accept) { accept_ = std::move(accept); }

    // SERVER_INFO as it goes on the wire.
    std::vector<uint8_t> buildServerInfo(uint32_t address, uint16_t port) const;
    // The stream-ended information packet of a board (value 2, 3 or 4).
    std::vector<uint8_t> buildStreamEnded(uint8_t board, uint32_t value) const;

protected:
    void run() override;

private:
    enum AddressChange : int { ADDR_ADD = 0, ADDR_REMOVE = 1, ADDR_UNCHANGED = 2 };
    struct AddressChangeEntry {
        AddressChange kind;
        uni::IpAddressPair address;
    };

    // Server loop and connection (qorinet_data_server_v2.cpp).
    void acceptDataConnection();
    void checkClientSocket(int32_t timeoutUs);
    // The first failed read only logs, the second drops the connection.
    void noteReceiveError(int32_t result);
    void noteClientUnit(const QORINetDataHeader& header);
    // A client that stopped in the middle of a unit is dropped once it is overdue.
    void dropStalledClient(uint64_t nowUs);
    // The client check of a pass that queued nothing while acquisition streams.
    void awaitStreamingCheck();
    bool queueHoldsData();
    // The pause of a pass that queued data while the send queue holds more behind the unit in
    // transfer than it needs to stay busy.
    void awaitQueueRoom();
    // A data connection to be accepted from the listener.
    std::unique_ptr<uni::TCPSocket> dataSocketFor(const uni::TCPSocket& listener) const;
    bool isApprovedPeer(const uni::TCPSocket& socket) const;
    // A ready listener: every connection waiting, each met with the queued events applied and
    // kept only when it is the approved client's. The listener is held: an event may drop it.
    void admitDataConnections(std::shared_ptr<uni::TCPSocket> listener, uint32_t listenerNetmask, bool logAttempt);
    // One connection: false when the accept failed.
    bool admitDataConnection(const std::shared_ptr<uni::TCPSocket>& listener, uint32_t listenerNetmask,
                             bool logAttempt);
    void takeDataConnection(std::unique_ptr<uni::TCPSocket> socket, uint32_t listenerNetmask);
    void sendServerInfo(uni::TCPSocket& socket, uint32_t listenerNetmask);
    void eventConnectionUp(const uint8_t* payload, uint32_t length) override;
    void eventConnectionDown() override;
    void eventConfigure(const uint8_t* payload, uint32_t length) override;
    void logChannelChange(const char* what, uint32_t board, int32_t channel) override;
    const uni::log::ChannelLogger& channelLogger() const override;
    void dropDataConnection();
    void doConfigureServer(const IpConfig& config);
    void configureAcceptSockets(const std::vector<AddressChangeEntry>& changes);
    void refreshListenerState();
    bool isListening(const uni::Socket* socket) const;
    void drainAndStopQueue();

    // Streams (qorinet_data_server_v2_streams.cpp).
    void eventDaqConfig(uint32_t board, uint32_t blockSamples) override;
    void eventStartAcquisition(uint32_t board) override;
    void eventStopAcquisition(uint32_t board) override;
    void pollBoards(uint64_t& highWaterMark);
    // CAN frames of every board with a started CAN stream, for the passes that do not poll
    // the acquisition (real-time mode, or no acquisition streaming).
    void pollCan();
    // The pass's CAN reads of one board, when its CAN stream runs.
    void pollBoardCan(uint32_t board);
    // The caller holds the send mutex.
    void pushStreamEndedLocked(uint32_t board, uint32_t value);
    void pushStreamPacket(uint32_t board, uint8_t flags, uint32_t value, const void* payload,
                          uint32_t length) override;
    void pushInfoPacket(const std::vector<uint8_t>& packet) override;
    void onFillLimitReached();
    bool isClientReady() const override;
    void destroySamplers();
    // Sampler threads report an overwritten buffer here; the server thread ends the stream.
    void noteSamplerOverwrite(unsigned int board);
    void endOverwrittenStreams();

    // Configuration.
    const bool realtime_;
    IpConfig config_;
    IpConfig handedOver_;
    std::mutex configLock_;

    // Connection.
    uni::SocketSet socketSet_;
    // Listening sockets, by identity, with the netmask of their address.
    std::map<std::shared_ptr<uni::TCPSocket>, uint32_t> listeners_;
    ListenerRest::Accept accept_ = ListenerRest::accept;
    ListenerRest listenerRest_;
    std::unique_ptr<uni::TCPSocket> dataSocket_;
    std::string approvedClient_;
    std::atomic<bool> anyListenerOpen_{false};
    std::atomic<bool> hasListeners_{false};
    bool receiveError_ = false;
    ClientUnitGatherer unitGatherer_;

    // Sending.
    DataSendQueue m_snd_queue;
    std::mutex sendMutex_;
    DataPacketDescriptor packet_ {};

    // Streams.
    std::atomic<bool> connected_{false};
    // Stream data queued by the server loop itself; a pass that queued some does not pause.
    uint64_t loopQueued_ = 0;
    std::vector<std::unique_ptr<QorinetDataServerSampler>> samplers_;
    std::mutex samplerLock_;
    PrioritySetter prioritySetter_;
    std::vector<uint32_t> overwrittenBoards_;
    std::mutex overwriteLock_;
};

} // namespace qorinet_api
