#pragma once

#include "qorin_api/low_level_api/board_access/can_backend.h"
#include "qorin_api/top_level_api/can/can_fd_bit_timing.h"
#include "qorin_api/top_level_api/can/can_fd_core_access.h"
#include "qorin_api/top_level_api/can/can_fd_raw_frame.h"
#include "qorin_api/top_level_api/can/written_frame_queue.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct QorinDeviceRecord;
struct QorinCanFdChannelProps;

namespace can {

// The CAN backend of the boards whose channels are FPGA CAN-FD cores in BAR 1: the cores are
// configured by register, received frames come out of a receive ring of 80-byte frames, frames
// to be sent go into one transmit ring per channel, and every read ends with a bus-fault and
// an error-counter record per channel that asks for them. The CAN exports serialise the calls;
// the written-frame queue, which the simulator reaches from its own work, has its own lock.
class CANBackendQorinFD : public IfCANBackend, public IfCANDataSimulationBackend {
public:
    // What the backend needs of its board; the library binds it to the board table.
    struct BoardLink {
        // The board's device record; null when the board is gone.
        std::function<QorinDeviceRecord*()> record;
        std::function<void*()> deviceHandle;
        int board = 0; // for the traces
    };

    explicit CANBackendQorinFD(BoardLink link);

    void releaseDmaBuffer() override {}
    void allocateDmaBuffer(uint32_t frames) override;
    bool isDmaBufferAllocated() override;
    void resetTimeReference() override { impl_->resetTimeReferences(); }
    void loadTimeReference() override { impl_->loadTimeReferences(); }
    void setAsyncIndex(int number) override { impl_->setAsyncNumber(number); }
    bool isChannelStarted(int channel) override;
    bool isChannelUsed(int channel) override;
    bool isLoopbackEnabled(int channel) override;
    int setChannelCount(int) override { return 0; }
    bool isStarted() override;
    bool isOpen() override { return open_; }
    std::shared_ptr<CanBitTimingEntry> getAchievableBaudRate(uint32_t rate, int phase, int channel) override;
    std::vector<CANBitTimingRecord> getBitTimingCandidates(int phase, uint32_t rate, int channel, float from, float to,
                                                           float step) override;
    int setChannelPropertyCAN(int, const CanChannelSetup&) override { return 0; }
    int setChannelProperty(int channel, const tagBOARD_CAN_FD_PARAM& param) override;
    int openChannel() override;
    int closeChannel() override;
    int startChannel(int channel) override;
    int stopChannel(int channel) override;
    int freeFrames(int) override { return 0; }
    int readFrames(BOARD_CAN_FRAME*, int, int*) override { return ERR_NOT_SUPPORTED_FUNCTION; }
    int readRawFrames(void**, int*) override { return ERR_NOT_SUPPORTED_FUNCTION; }
    int writeFrames(const BOARD_CAN_FRAME*, int, int*) override { return ERR_NOT_SUPPORTED_FUNCTION; }
    int readFramesEx(BOARD_CAN_FD_FRAME* frames, int maxCount, int* count) override;
    int readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, int maxCount, int* count) override;
    int readRawFramesEx(void*, int, int*) override { return ERR_NOT_SUPPORTED_FUNCTION; }
    int writeFramesEx(const BOARD_CAN_FD_FRAME* frames, int count, int* sent) override;
    int getErrorCount(int channel, int* errorCount) override;
    int setPollTime(int milliseconds) override;
    int postUpdateChore(int channel) override;
    double getBaseClock(int channel) override;
    bool supportsBusFaultState() override { return true; }
    bool isBusFault(int channel) override;
    int getTransceiverInfo(int channel, std::string* text) override;
    int getBitTimingList(int phase, int channel, std::vector<CANBitTimingRecord>* list) override;
    int setBitTimingList(int phase, int channel, const std::vector<CANBitTimingRecord>& list) override;
    CANBitTimingRecord getDefaultBitTiming() override { return {0.7F, 20, 0, 6, 3}; }
    CANBitTimingRecord getDefaultBitTimingHigh() override { return {0.7F, 1, 1, 6, 3}; }

    uint32_t getRawFrameSize() override { return sizeof(qorin_can_fd::CanFdRawFrame); }
    bool encodeSimulatedFrame(int channel, const SIMULATION_CAN_FRAME& frame, uint8_t* record, double time) override;
    void clearWrittenFrames() override;
    bool hasWrittenFrames() override;
    bool takeWrittenFrame(uint8_t* record, double time) override;
    bool queueWrittenFrame(const uint8_t* record) override;
    std::pair<int64_t, int64_t> getRawFrameTime(const uint8_t* record) override;

    qorin_can_fd::CanFDBackendQorinCanFDImpl& impl() { return *impl_; }

private:
    // What startChannel and setChannelProperty apply of a channel's settings.
    struct CoreSettings {
        bool retransmit = false;
        bool listenOnly = false;
        bool selfAcknowledge = false;
        bool termination = false;
    };
    struct ReadWindow {
        int result = 0;
        bool read = false; // false: answer result without frames
        uint32_t start = 0;
        uint32_t count = 0;
    };
    // A channel's transmit ring within one write: the room the driver named, where the next frame
    // goes (a byte offset) and the frames queued so far.
    struct TransmitRing {
        bool usable = false;
        uint32_t free = 0;
        uint64_t start = 0;
        uint32_t queued = 0;
    };
    template <class Frame>
    using Deliver = std::function<bool(const qorin_can_fd::CanFdRawFrame&, Frame&)>;

    const QorinCanFdChannelProps* props(int channel) const;
    bool acquisitionRunning() const;
    uint32_t read(uint32_t address);
    bool write(uint32_t address, uint32_t value);
    // Changes only the bits of `mask`; false when the read or the write failed.
    bool modify(uint32_t address, uint32_t mask, uint32_t bits);
    uint32_t core(int channel, uint32_t offset) const;
    uint32_t transceiver(int channel, uint32_t offset) const;
    bool setLedType(int channel, uint32_t type);
    // Waits for the core's ready bit; false after 201 reads without it.
    bool waitForCore(int channel);
    static uint32_t modeValue(uint32_t readBack, const CoreSettings& settings);
    // Resets the core and applies the mode value rule to what reads back; the failed step's
    // message, null when both went through.
    const char* resetCoreMode(int channel, const CoreSettings& settings);
    int failStep(const char* text, int channel);

    ReadWindow beginRead(int maxCount, int* count, bool needsAcquisition);
    template <class Frame>
    int deliverFrames(const ReadWindow& window, Frame* frames, int maxCount, const Deliver<Frame>& deliver);
    template <class Frame, class Time>
    int appendStatusPairs(Frame* frames, int slot, int maxCount, Time statusTime);
    uint32_t getNbBufferFreeFrames(int bufferIdx, uint32_t* count);
    TransmitRing transmitRing(int channel);

    BoardLink link_;
    std::map<int, bool> channels_;
    bool open_ = false;
    std::shared_ptr<qorin_can_fd::CanFDBackendQorinCanFDImpl> impl_;
    qorin_can_fd::PhaseLimits limits_ = qorin_can_fd::kCoreLimits;
    qorin_can_fd::BitTimingCandidateMemo candidateMemo_;
    std::map<int, std::vector<CANBitTimingRecord>> nominalLists_;
    std::map<int, std::vector<CANBitTimingRecord>> dataLists_;
    std::vector<int> reenabled_;
    // Holds at most the receive ring's frames; emptied when a channel stops (its frames) and
    // at close.
    WrittenFrameQueue<qorin_can_fd::CanFdRawFrame> written_;
};

} // namespace can
