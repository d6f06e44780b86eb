#pragma once

#include "qorin_api/low_level_api/board_access/simulation_can_frame.h"

#include "qorin_api/low_level_api/can_records.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace can {

// A rate a backend can reach for a wanted one.
struct CanBitTimingEntry {
    uint32_t baudRate = 0;
};

// A board's CAN backend, reached through the board's proxy: what the CAN API functions, the
// commands, the updaters and the simulator ask of it. Result codes are API codes (0 success);
// a slot a backend does not offer answers ERR_NOT_SUPPORTED_FUNCTION and leaves its outputs.
class IfCANBackend {
public:
    virtual ~IfCANBackend() = default;
    virtual void releaseDmaBuffer() = 0;
    // Sizes the frame DMA buffer for `frames` raw records.
    virtual void allocateDmaBuffer(uint32_t frames) = 0;
    virtual bool isDmaBufferAllocated() = 0;
    // Forgets the per-channel time-stamp state; at every acquisition start and stop.
    virtual void resetTimeReference() = 0;
    virtual void loadTimeReference() = 0;
    virtual bool needsTimeReference() { return false; }
    // The asynchronous-transfer index passed with the driver requests.
    virtual void setAsyncIndex(int number) = 0;
    virtual bool isChannelStarted(int channel) = 0;
    // The channel's stored property "Used" is not 0.
    virtual bool isChannelUsed(int channel) = 0;
    // The channel's stored property "Loopback" is 1.
    virtual bool isLoopbackEnabled(int channel) = 0;
    // Hands the board's CAN channel count to the driver.
    virtual int setChannelCount(int count) = 0;
    // Some channel runs.
    virtual bool isStarted() = 0;
    virtual bool isOpen() = 0;

    // The rate the backend reaches for `rate` (phase 0 the classic or nominal rate, 1 the
    // CAN-FD data rate); empty when it cannot reach it.
    virtual std::shared_ptr<CanBitTimingEntry> getAchievableBaudRate(uint32_t rate, int phase, int channel) = 0;
    // Bit timings. Sample points are in per cent. The candidates a backend can set for a rate
    // (empty when the rate is out of reach).
    virtual std::vector<CANBitTimingRecord> getBitTimingCandidates(int phase, uint32_t rate, int channel,
                                                                   float samplePointFrom, float samplePointTo,
                                                                   float samplePointStep) = 0;
    // Configures a classic channel from the record of the CAN channel updater.
    virtual int setChannelPropertyCAN(int channel, const CanChannelSetup& setup) = 0;
    virtual int setChannelProperty(int channel, const tagBOARD_CAN_FD_PARAM& param) = 0;

    // 0 when already open; closeChannel answers 0 when not open.
    virtual int openChannel() = 0;
    virtual int closeChannel() = 0;
    virtual int startChannel(int channel) = 0;
    virtual int stopChannel(int channel) = 0;
    // Releases frames the readers handed out.
    virtual int freeFrames(int count) = 0;
    // Copy up to maxCount frames into the caller's records and set *count.
    virtual int readFrames(BOARD_CAN_FRAME* frames, int maxCount, int* count) = 0;
    // Hands out the waiting raw records in place; they stay until freeFrames.
    virtual int readRawFrames(void** records, int* count) = 0;
    // Send count records; *sent receives how many went out.
    virtual int writeFrames(const BOARD_CAN_FRAME* frames, int count, int* sent) = 0;
    virtual int readFramesEx(BOARD_CAN_FD_FRAME* frames, int maxCount, int* count) = 0;
    virtual int readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, int maxCount, int* count) = 0;
    virtual int readRawFramesEx(void* records, int maxCount, int* count) = 0;
    virtual int writeFramesEx(const BOARD_CAN_FD_FRAME* frames, int count, int* sent) = 0;
    virtual int getErrorCount(int channel, int* errorCount) = 0;
    // Poll period of the asynchronous stream.
    virtual int setPollTime(int milliseconds) = 0;
    // Work after a parameter update.
    virtual int postUpdateChore(int /*channel*/) { return 0; }
    virtual double getBaseClock(int /*channel*/) { return std::nan(""); }
    // Whether the backend reports bus-fault states at all (the CAN-FD backend does).
    virtual bool supportsBusFaultState() = 0;
    virtual bool isBusFault(int channel) = 0;
    virtual int getTransceiverInfo(int channel, std::string* text) = 0;

    // Phase 0 is the classic or nominal rate, 1 the CAN-FD data rate; the allowed list kept
    // per channel and phase.
    virtual int getBitTimingList(int phase, int channel, std::vector<CANBitTimingRecord>* list) = 0;
    virtual int setBitTimingList(int phase, int channel, const std::vector<CANBitTimingRecord>& list) = 0;
    virtual CANBitTimingRecord getDefaultBitTiming() = 0;
    virtual CANBitTimingRecord getDefaultBitTimingHigh() = 0;
};

// The second face of every CAN backend: how the simulator writes frames into the board's
// frame DMA buffer and echoes written ones.
class IfCANDataSimulationBackend {
public:
    virtual ~IfCANDataSimulationBackend() = default;
    // Bytes of one raw frame record in the frame DMA buffer.
    virtual uint32_t getRawFrameSize() = 0;
    // Writes one scripted frame of that channel as a received raw record (getRawFrameSize
    // bytes at record); never more data than the record holds.
    virtual bool encodeSimulatedFrame(int channel, const SIMULATION_CAN_FRAME& frame, uint8_t* record,
                                      double time) = 0;
    virtual void clearWrittenFrames() = 0;
    virtual bool hasWrittenFrames() = 0;
    // Moves the oldest frame queued by queueWrittenFrame into record as received at time;
    // false when none waits.
    virtual bool takeWrittenFrame(uint8_t* record, double time) = 0;
    // A frame the application wrote (the driver's transmit record), to come back as received.
    // False when it is not kept: the frames waiting fill the receive ring they will be taken
    // into, and the frame is dropped as a full ring drops it.
    virtual bool queueWrittenFrame(const uint8_t* record) = 0;
    // (seconds, nanoseconds) of a raw record.
    virtual std::pair<int64_t, int64_t> getRawFrameTime(const uint8_t* record) = 0;
};

} // namespace can
