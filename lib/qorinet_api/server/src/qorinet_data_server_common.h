#pragma once

// What both data servers share: the interface calls that post events to the server thread,
// the board table with its getters, the event loop step, and the stream bookkeeping that
// does not depend on how the client is connected.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_ports.h"
#include "qorinet_api/server/src/board_streams.h"
#include "qorinet_api/server/src/if_qorinet_data_server.h"
#include "uni/netif/ip_address_pair.h"
#include "uni/uni_thread/event_queue.h"
#include "uni/uni_thread/semaphore.h"
#include "uni/uni_thread/thread.h"

#include <atomic>
#include <chrono>
#include <shared_mutex>
#include <string>
#include <vector>

namespace qorinet_api {

class QorinetDataServerCommon : public uni::Thread, public QORINetBase, public IfQorinetDataServer {
public:
    static constexpr uint32_t kNoFillLimit = board_streams::kNoFillLimit;

    enum EventId : int32_t {
        EventStop = 1,
        EventConnectionUp = 2,
        EventConnectionDown = 3,
        EventBoardCount = 16,
        EventDaqConfig = 17,
        EventBoardRole = 18,
        EventStartCheck = 19,
        EventHoldBusReads = 20,
        EventResumeBusReads = 21,
        EventStartAcquisition = 33,
        EventStopAcquisition = 34,
        EventCanStarted = 49,
        EventCanStopped = 50,
        EventUartStarted = 65,
        EventUartStopped = 66,
        EventConfigure = 80,
    };

    // The longest a caller waits for the server thread to take an event it sent: a thread that
    // is held up costs each command that needs it this much at most.
    static constexpr std::chrono::milliseconds kEventReplyLimit {2000};

    // 0 once the server loop runs.
    int32_t start();

    // IfQorinetDataServer
    void connectionUp(int32_t commandVersion, const std::string& clientAddress, uint32_t clientDataPort) override;
    void connectionDown() override;
    bool isStreaming() override { return acqStreaming_; }
    int32_t setBoardCount(uint32_t count) override;
    int32_t getAdcDelay(uint32_t board) override;
    int32_t getScanSize(uint32_t board) override;
    int32_t getBufferSize(uint32_t board) override;
    int32_t getBlockBytes(uint32_t board) override;
    int32_t getSampleRate(uint32_t board) override;
    int32_t getReservedValue(uint32_t board) override;
    int32_t configureDaq(uint32_t board, uint32_t blockSamples) override;
    int32_t refreshBoardRole(uint32_t board) override;
    int32_t startRefusal(uint32_t board) override;
    int32_t setBoardOpen(uint32_t board, bool open) override;
    int32_t startAcquisition(uint32_t board) override;
    int32_t stopAcquisition(uint32_t board) override;
    int32_t canStarted(uint32_t board, uint32_t channel) override;
    int32_t canStopped(uint32_t board, uint32_t channel) override;
    int32_t uartStarted(uint32_t board, uint32_t channel) override;
    int32_t uartStopped(uint32_t board, uint32_t channel) override;
    int32_t holdBusReads(uint32_t board) override;
    int32_t resumeBusReads(uint32_t board) override;

    bool isCanStreaming() const { return canStreaming_; }
    bool isUartStreaming() const { return uartStreaming_; }
    uint32_t fillLimit() const { return fillLimit_; }

protected:
    struct IpConfig {
        uni::IpAddressPairVec addresses;
        QORINetPorts ports;
    };

    QorinetDataServerCommon(std::string threadName, uint32_t maxSendQueue);

    // The loop's first step: the start result, then the waiting start() goes on.
    void announceRunning();
    // Posts the stop request and joins the thread; nothing when it does not run.
    void stopThread();
    // The first event within the wait, then every one queued behind it, until a stop, each
    // handled and completed. A pass takes them all: one a pass, the events of client sessions
    // (a stop for every board at each approval) came faster than the passes went, and a stop
    // waited behind all of them.
    void handleEvents(int32_t waitMs);

    // The handlers that differ between the servers, on the server thread.
    virtual void eventConnectionUp(const uint8_t* payload, uint32_t length) = 0;
    virtual void eventConnectionDown() = 0;
    virtual void eventDaqConfig(uint32_t board, uint32_t blockSamples) = 0;
    virtual void eventStartAcquisition(uint32_t board) = 0;
    virtual void eventStopAcquisition(uint32_t board) = 0;
    virtual void eventConfigure(const uint8_t* payload, uint32_t length) = 0;
    // what: "CAN started", "CAN stopped", "UART started" or "UART stopped".
    virtual void logChannelChange(const char* what, uint32_t board, int32_t channel) = 0;

    // The server's log channel.
    virtual const uni::log::ChannelLogger& channelLogger() const = 0;

    // The index-th 32-bit word of an event payload; 0 beyond its end.
    static uint32_t payloadWord(const uint8_t* payload, uint32_t length, uint32_t index);

    // Whether stream data read from the library can go to a client now.
    virtual bool isClientReady() const = 0;
    // Queues a stream packet, copied once, without digest.
    virtual void pushStreamPacket(uint32_t board, uint8_t flags, uint32_t value, const void* payload,
                                  uint32_t length) = 0;
    // Queues a whole information packet; refused silently while the queue does not run.
    virtual void pushInfoPacket(const std::vector<uint8_t>& packet) = 0;

    // A pass's CAN frames of a board to the client: two reads, the second taking what came
    // during the first, unless the first met an overwrite, which ends the board's CAN stream.
    void forwardCanFrames(uint32_t board);
    // The UART items of every board with a started UART stream.
    int32_t pollUart();
    // The board's flags cleared, the library's result that ended the stream logged, then the
    // stream-ended information packet queued.
    void sendAcqStreamEnded(uint32_t board, int32_t cause);
    void sendCanStreamEnded(uint32_t board, int32_t cause);
    void sendUartStreamEnded(uint32_t board, int32_t cause);

    // Reads a board's acquisition settings from the library and stores them under the
    // board-table lock; answers them for the caller's log.
    BoardStreamRecord configureBoard(uint32_t board, uint32_t blockSamples,
                                     const board_streams::SampleRateParser& parseRate,
                                     const uni::log::ChannelLogger& logger, const char* logPrefix);
    // The fill limit of the streams now started.
    void computeFillLimit();
    // Counters to 0 and the acquisition marked active; the master rule sets the streaming flag.
    void beginAcquisition(uint32_t board);
    // The board's acquisition off and its state unknown; the master rule for the flag.
    void endAcquisition(uint32_t board);
    // A stream that ended on its own (overwrite, fill limit): the board's flags cleared.
    void markAcqEnded(uint32_t board);
    void markCanEnded(uint32_t board);
    void markUartEnded(uint32_t board);

    const uint32_t maxSendQueue_;

    std::atomic<int32_t> startResult_{0};
    std::atomic<bool> stopRequested_{false};
    uni::Semaphore startGate_{0};

    uni::EventQueue events_;
    std::vector<uint8_t> eventPayload_;

    std::atomic<bool> acqStreaming_{false};
    std::atomic<bool> canStreaming_{false};
    std::atomic<bool> uartStreaming_{false};
    std::atomic<uint32_t> fillLimit_{kNoFillLimit};
    // Rebuilt and configured under the lock held exclusively; other threads read it shared,
    // the server thread's own readers need none.
    BoardStreamTable boards_;
    // Whether the library holds each board open: only open boards are asked their actual sample
    // count. Set on the caller's thread under the lock held exclusively, read under it shared.
    std::vector<bool> openBoards_;
    std::shared_mutex boardLock_;
    // Events queued that write the board table (board count, configuration, role, start and
    // stop), taken off once handled.
    std::atomic<int32_t> tableWritesQueued_{0};
    std::vector<uint8_t> canBuffer_;

private:
    // One event within the wait, handled and completed; false when none came.
    bool handleEvent(int32_t waitMs);
    // The result the event's sender receives.
    int32_t dispatchEvent(int32_t id, const uint8_t* payload, uint32_t length);
    // Whether a start's check must wait for the event: it writes what the check reads.
    static bool writesBoardTable(int32_t id);
    void eventBoardCount(uint32_t count);
    void eventBoardRole(uint32_t board);
    int32_t eventStartCheck(uint32_t board);
    void eventCanStarted(uint32_t board, int32_t channel);
    void eventCanStopped(uint32_t board, int32_t channel);
    void eventUartStarted(uint32_t board, int32_t channel);
    void eventUartStopped(uint32_t board, int32_t channel);
    void eventBusReadsHeld(uint32_t board, bool held);
    int32_t readAndForwardCan(uint32_t board);
    int32_t boardField(uint32_t board, int32_t BoardStreamRecord::*field);
    int32_t postBoardChannel(EventId id, uint32_t board, uint32_t channel);
};

} // namespace qorinet_api
