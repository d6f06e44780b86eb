#pragma once

// The version-2 data server: listens on the data port of every served address, lets the
// approved client connect, greets it with SERVER_INFO and streams sample blocks, CAN frames
// and UART items of every board through its send queue.
//
// Lock order: board-table lock, then send mutex, then the queue's own locks.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_ports.h"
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

struct BoardStreamRecord {
    bool acqActive = false;
    int32_t acqState = -1;
    bool isMasterOrTiming = false;
    int32_t adcDelay = 0;
    int32_t sampleRate = 0;
    // 64-bit: a wide scan at a high rate overflows 32 bits.
    int64_t bytesPerSecond = 0;
    int32_t scanSize = 0;
    int32_t blockBytes = 0;
    int32_t blockSamples = 0;
    int32_t bufferSize = 0;
    int64_t bufferEnd = 0;
    uint32_t dataPacketCount = 0;
    bool canActive = false;
    std::array<bool, 4> canChannelActive {};
    int32_t canPacketCount = 0;
    bool uartActive = false;
    std::array<bool, 4> uartChannelActive {};
    int32_t reservedValue = 3;
    int32_t uartPacketCount = 0;
};

class QorinetDataServerV2 : public uni::Thread,
                            public QORINetBase,
                            public IfQorinetDataServer,
                            public IfQorinetDataServerSetup {
public:
    static constexpr uint32_t kNoFillLimit = 0xFFFFFFFF;
    static constexpr uint32_t kLargestFillLimit = 0xFFFFFFFE;
    static constexpr uint32_t kServerInfoMagic = 0x00010300;
    static constexpr uint32_t kServerInfoSize = 76;
    static constexpr uint32_t kInfoPacketSize = 76;
    static constexpr uint32_t kClockInfoPacketSize = 52;
    static constexpr int kCanFrameBytes = 104;
    static constexpr int kCanFramesPerRead = 5000;
    static constexpr int kUartItemBytes = 8;

    enum EventId : int32_t {
        EventStop = 1,
        EventConnectionUp = 2,
        EventConnectionDown = 3,
        EventBoardCount = 16,
        EventDaqConfig = 17,
        EventStartAcquisition = 33,
        EventStopAcquisition = 34,
        EventCanStarted = 49,
        EventCanStopped = 50,
        EventUartStarted = 65,
        EventUartStopped = 66,
        EventConfigure = 80,
    };

    // Raises a sampler thread's priority; true when granted. Replaceable for tests.
    using PrioritySetter = std::function<bool(uni::Thread&, int32_t)>;

    QorinetDataServerV2(uint32_t maxSendQueue, bool realtime);
    ~QorinetDataServerV2() override;

    // 0 once the server loop runs.
    int32_t start() override;
    void stop();
    void configure(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports) override;
    // The server's own thread; the samplers take their priority with each start.
    bool setPriority(int32_t priority) override { return uni::Thread::setPriority(priority); }

    // IfQorinetDataServer
    int32_t appendClockInfo(std::vector<uint8_t>& buffer, uint32_t offset) override;
    void connectionUp(int32_t commandVersion, const std::string& clientAddress, uint32_t clientDataPort) override;
    void connectionDown() override;
    bool isStreaming() override { return acqStreaming_; }
    bool isSendQueueBlocking() override { return m_snd_queue.isBlocking(); }
    int32_t setBoardCount(uint32_t count) override;
    int32_t getAdcDelay(uint32_t board) override;
    int32_t getScanSize(uint32_t board) override;
    int32_t getBufferSize(uint32_t board) override;
    int32_t getBlockBytes(uint32_t board) override;
    int32_t getSampleRate(uint32_t board) override;
    int32_t getReservedValue(uint32_t board) override;
    int32_t configureDaq(uint32_t board, uint32_t blockSamples) override;
    int32_t startAcquisition(uint32_t board) override;
    int32_t stopSamplers() override;
    int32_t stopAcquisition(uint32_t board) override;
    int32_t canStarted(uint32_t board, uint32_t channel) override;
    int32_t canStopped(uint32_t board, uint32_t channel) override;
    int32_t uartStarted(uint32_t board, uint32_t channel) override;
    int32_t uartStopped(uint32_t board, uint32_t channel) override;

    // The sampler callback: in, the available samples; out, the samples consumed.
    void sendDaqData(unsigned int board, int& count);

    bool isCanStreaming() const { return canStreaming_; }
    bool isUartStreaming() const { return uartStreaming_; }
    uint32_t fillLimit() const { return fillLimit_; }
    size_t samplerCount();
    void setPrioritySetter(PrioritySetter setter) { prioritySetter_ = std::move(setter); }

    // SERVER_INFO as it goes on the wire.
    std::vector<uint8_t> buildServerInfo(uint32_t address, uint16_t port) const;
    // The stream-ended information packet of a board (value 2, 3 or 4).
    std::vector<uint8_t> buildStreamEnded(uint8_t board, uint32_t value) const;

protected:
    void run() override;

private:
    struct IpConfig {
        uni::IpAddressPairVec addresses;
        QORINetPorts ports;
    };
    enum AddressChange : int { ADDR_ADD = 0, ADDR_REMOVE = 1, ADDR_UNCHANGED = 2 };
    struct AddressChangeEntry {
        AddressChange kind;
        uni::IpAddressPair address;
    };

    // Server loop and connection (qorinet_data_server_v2.cpp).
    // False when no event came within the wait.
    bool handleEvent(int32_t waitMs);
    void dispatchEvent(int32_t id, const uint8_t* payload, uint32_t length);
    void acceptDataConnection();
    void checkClientSocket(int32_t timeoutMs);
    // Accepts the pending connection of a listener; null when accepting failed.
    std::unique_ptr<uni::TCPSocket> acceptFrom(uni::TCPSocket& listener);
    bool isApprovedPeer(const uni::TCPSocket& socket) const;
    void takeDataConnection(std::unique_ptr<uni::TCPSocket> socket, uint32_t listenerNetmask);
    void sendServerInfo(uni::TCPSocket& socket, uint32_t listenerNetmask);
    void eventConnectionUp(const uint8_t* payload, uint32_t length);
    void eventConnectionDown();
    void dropDataConnection();
    void doConfigureServer(const IpConfig& config);
    void configureAcceptSockets(const std::vector<AddressChangeEntry>& changes);
    void refreshListenerState();
    bool isListening(const uni::Socket* socket) const;
    void drainAndStopQueue();

    // Streams (qorinet_data_server_v2_streams.cpp).
    void eventBoardCount(uint32_t count);
    void eventDaqConfig(uint32_t board, uint32_t blockSamples);
    void eventStartAcquisition(uint32_t board);
    void eventStopAcquisition(uint32_t board);
    void eventCanStarted(uint32_t board, int32_t channel);
    void eventCanStopped(uint32_t board, int32_t channel);
    void eventUartStarted(uint32_t board, int32_t channel);
    void eventUartStopped(uint32_t board, int32_t channel);
    void pollBoards(uint64_t& highWaterMark);
    int32_t pollUart();
    int32_t forwardCanFrames(uint32_t board);
    int32_t forwardCanFramesChecked(uint32_t board);
    int32_t readAndForwardCan(uint32_t board, bool checked);
    void sendAcqStreamEnded(uint32_t board);
    void sendCanStreamEnded(uint32_t board);
    void sendUartStreamEnded(uint32_t board);
    // The caller holds the send mutex.
    void pushStreamEndedLocked(uint32_t board, uint32_t value);
    void markAcqEnded(uint32_t board);
    void markCanEnded(uint32_t board);
    void markUartEnded(uint32_t board);
    void pushStreamPacket(uint32_t board, uint8_t flags, uint32_t value, const void* payload, uint32_t length);
    void computeFillLimit();
    void onFillLimitReached();
    bool isClientReady() const;
    void destroySamplers();
    // Sampler threads report an overwritten buffer here; the server thread ends the stream.
    void noteSamplerOverwrite(unsigned int board);
    void endOverwrittenStreams();
    int32_t boardField(uint32_t board, int32_t BoardStreamRecord::*field);
    int32_t postBoardChannel(EventId id, uint32_t board, uint32_t channel);

    // Configuration.
    const uint32_t maxSendQueue_;
    const bool realtime_;
    IpConfig config_;
    IpConfig handedOver_;
    std::mutex configLock_;

    // Thread start and stop.
    std::atomic<int32_t> startResult_{0};
    std::atomic<bool> stopRequested_{false};
    uni::Semaphore startGate_{0};

    // Connection.
    uni::SocketSet socketSet_;
    // Listening sockets, by identity, with the netmask of their address.
    std::map<std::shared_ptr<uni::TCPSocket>, uint32_t> listeners_;
    std::unique_ptr<uni::TCPSocket> dataSocket_;
    std::string approvedClient_;
    std::atomic<bool> anyListenerOpen_{false};
    bool receiveError_ = false;
    std::vector<uint8_t> receiveBuffer_;

    // Sending.
    DataSendQueue m_snd_queue;
    std::mutex sendMutex_;
    DataPacketDescriptor packet_ {};
    std::atomic<uint32_t> fillLimit_{kNoFillLimit};
    std::vector<uint8_t> canBuffer_;

    // Events.
    uni::EventQueue events_;
    std::vector<uint8_t> eventPayload_;

    // Streams.
    std::atomic<bool> acqStreaming_{false};
    std::atomic<bool> canStreaming_{false};
    std::atomic<bool> uartStreaming_{false};
    std::atomic<bool> connected_{false};
    std::vector<BoardStreamRecord> boards_;
    std::shared_mutex boardLock_;
    std::vector<std::unique_ptr<QorinetDataServerSampler>> samplers_;
    std::mutex samplerLock_;
    PrioritySetter prioritySetter_;
    std::vector<uint32_t> overwrittenBoards_;
    std::mutex overwriteLock_;
};

} // namespace qorinet_api
