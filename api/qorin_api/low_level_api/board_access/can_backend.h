#pragma once

#include "qorin_api/low_level_api/board_access/simulation_can_frame.h"

#include "qorin_api/low_level_api/can_records.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct BOARD_CAN_FRAME;
struct BOARD_CAN_FD_FRAME;
struct BOARD_CAN_FD_FRAME_NG;

namespace can {

// A bit-timing entry a backend can set; its first word is the rate it reaches.
struct CanBitTimingEntry {
    uint32_t baudRate = 0;
};

// A board's CAN backend (held by the board): what the CAN API functions and the simulator ask
// of it. Result codes are API codes (0 success).
class IfCANBackend {
public:
    virtual ~IfCANBackend() = default;
    virtual bool isChannelStarted(int channel) = 0;
    // Hands the board's CAN channel count to the driver where the backend needs it.
    virtual int setChannelCount(int count) = 0;
    // Reception runs.
    virtual bool isStarted() = 0;
    // 0 when already open; closeChannel answers 0 when not open.
    virtual int openChannel() = 0;
    virtual int closeChannel() = 0;
    virtual int startChannel(int channel) = 0;
    virtual int stopChannel(int channel) = 0;
    // Releases frames the readers handed out.
    virtual int freeFrames(int count) = 0;
    // Copy up to maxCount waiting frames into the caller's records and set *count.
    virtual int readFrames(BOARD_CAN_FRAME* frames, int maxCount, int* count) = 0;
    virtual int readFramesEx(BOARD_CAN_FD_FRAME* frames, int maxCount, int* count) = 0;
    virtual int readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, int maxCount, int* count) = 0;
    // Send count records; *sent receives how many went out.
    virtual int writeFrames(const BOARD_CAN_FRAME* frames, int count, int* sent) = 0;
    virtual int writeFramesEx(const BOARD_CAN_FD_FRAME* frames, int count, int* sent) = 0;
    virtual int getErrorCount(int channel, int* errorCount) = 0;
    // The channel's property "Used" in the board's record is not 0.
    virtual bool isChannelUsed(int channel) = 0;
    // The channel's property "Loopback" in the board's record is 1.
    virtual bool isChannelLoopback(int channel) = 0;
    // The board's CAN channels are open.
    virtual bool isOpen() = 0;
    // Poll time of the asynchronous stream: 0, ERR_INVALID_IOCTL when the driver refuses it,
    // WARNING_FUNCTION_NOT_IMPLEMENTED where the backend has no such setting.
    virtual int setAsyncPollTime(int milliseconds) = 0;
    // Whether the backend reports bus-fault states at all (the CAN-FD backend does).
    virtual bool reportsBusFault() = 0;
    virtual bool getBusFaultState(int channel) = 0;
    // Whether the frames move through the board's second DMA buffer.
    virtual void setDmaMode(bool dma) = 0;
    // The host memory of that buffer for `size` (the board family decides the block layout).
    virtual void allocateDmaBuffer(uint32_t size) = 0;

    // Parameter update. The entry the backend can set for the requested rate (phase 0 the
    // classic or nominal rate, 1 the CAN-FD data rate); empty when it cannot reach it.
    virtual std::shared_ptr<CanBitTimingEntry> getAchievableBaudRate(uint32_t rate, int phase, int channel) = 0;
    virtual int setChannelParameters(int channel, const CanChannelSetup& setup) = 0;
    virtual int setChannelProperty(int channel, const tagBOARD_CAN_FD_PARAM& param) = 0;
    // Work after a parameter update; 0 where a backend has none.
    virtual int postUpdateChore(int channel) = 0;

    // Bit timings. Phase 0 is the classic or nominal rate, 1 the CAN-FD data rate; sample
    // points are in per cent. The candidates a backend can set for a rate (empty when the rate
    // is out of reach), and the allowed list kept per channel and phase.
    virtual std::vector<CANBitTimingRecord> getBitTimingCandidates(int phase, uint32_t rate, int channel,
                                                                   float samplePointFrom, float samplePointTo,
                                                                   float samplePointStep) = 0;
    virtual int getBitTimingList(int phase, int channel, std::vector<CANBitTimingRecord>* list) = 0;
    virtual int setBitTimingList(int phase, int channel, const std::vector<CANBitTimingRecord>& list) = 0;
    virtual CANBitTimingRecord getDefaultBitTiming() = 0;
    virtual CANBitTimingRecord getDefaultBitTimingHigh() = 0;
    // Forgets the per-channel time references taken since the acquisition started; a backend
    // that keeps none has nothing to clear.
    virtual void resetAcqTimeReference() {}
};

// The second face of every CAN backend: how simulated frames enter and leave the board's
// stream frame records.
class IfCANDataSimulationBackend {
public:
    virtual ~IfCANDataSimulationBackend() = default;
    // Bytes of one stream frame record.
    virtual uint32_t getFrameSize() = 0;
    // Writes one replayed frame of that channel as a stream frame record at destination (one
    // record of getFrameSize bytes); never more data than the record holds.
    virtual void writeReplayFrame(int channel, const SIMULATION_CAN_FRAME& frame, double time,
                                  uint8_t* destination) = 0;
    virtual void reset(int board) = 0;
    virtual bool hasPendingFrames() = 0;
    // The next frame handed in by addReceivedFrame, stamped with time; false when none waits.
    virtual bool takePendingFrame(uint8_t* destination, double time) = 0;
    // A frame the board sent, to come back as received (loop-back).
    virtual void addReceivedFrame(const uint8_t* record) = 0;
    // (seconds, nanoseconds) of a stream frame record.
    virtual std::pair<uint32_t, uint32_t> getTimeStamp(const uint8_t* record) = 0;
};

} // namespace can
