#pragma once

#include "qorin_api/low_level_api/board_access/can_backend.h"
#include "qorin_api/low_level_api/can_dma_stream/can_dma_stream.h"
#include "qorin_api/top_level_api/can/written_frame_queue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct QorinDeviceRecord;

namespace can {

// One record of the frame DMA ring (32 bytes): Hdr (bit 30 extended, bit 29 remote, the
// identifier in bits 0-28, a standard one in bits 18-28), Err (one-hot channel in bits 28-31,
// data length code in bits 24-27), the low time word, then the data in reverse order.
struct RawCanFrame {
    uint32_t hdr = 0;
    uint32_t err = 0;
    uint32_t timeWord = 0;
    uint8_t data[20] = {};
};
static_assert(sizeof(RawCanFrame) == 32);

// The CAN backend of boards whose classic CAN channels (MCP2515 controllers behind the kernel
// driver) deliver frames into a host DMA ring of raw records. No lock of its own: the CAN
// exports serialise the calls, except for the queue of written frames, which the simulator
// fills inside a write and empties inside a read, and which guards itself.
class CANBackendQorin : public IfCANBackend, public IfCANDataSimulationBackend {
public:
    // What the backend needs of its board; the library binds it to the board table.
    struct BoardLink {
        // The board's device record; null when the board is gone.
        std::function<QorinDeviceRecord*()> record;
        std::function<void*()> deviceHandle;
        // A register read (0 or an API code).
        std::function<int(uint32_t bar, uint32_t offset, uint32_t* value)> registerRead;
        // The board's current sample count; empty when it cannot be read.
        std::function<std::optional<int64_t>()> sampleCount;
    };

    // With a set construction flag the FD-only slots answer 0 with a count of 0.
    CANBackendQorin(bool fdSlotsSucceed, BoardLink link);

    void releaseDmaBuffer() override;
    void allocateDmaBuffer(uint32_t frames) override;
    bool isDmaBufferAllocated() override;
    void resetTimeReference() override;
    void loadTimeReference() override {}
    void setAsyncIndex(int number) override;
    bool isChannelStarted(int channel) override;
    bool isChannelUsed(int channel) override;
    bool isLoopbackEnabled(int channel) override;
    int setChannelCount(int count) override;
    bool isStarted() override;
    bool isOpen() override;
    std::shared_ptr<CanBitTimingEntry> getAchievableBaudRate(uint32_t rate, int phase, int channel) override;
    std::vector<CANBitTimingRecord> getBitTimingCandidates(int, uint32_t, int, float, float, float) override
    {
        return {};
    }
    int setChannelPropertyCAN(int channel, const CanChannelSetup& setup) override;
    int setChannelProperty(int, const tagBOARD_CAN_FD_PARAM&) override;
    int openChannel() override;
    int closeChannel() override;
    int startChannel(int channel) override;
    int stopChannel(int channel) override;
    int freeFrames(int count) override;
    int readFrames(BOARD_CAN_FRAME* frames, int maxCount, int* count) override;
    int readRawFrames(void** records, int* count) override;
    int writeFrames(const BOARD_CAN_FRAME* frames, int count, int* sent) override;
    int readFramesEx(BOARD_CAN_FD_FRAME*, int, int* count) override { return fdSlot(count); }
    int readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, int maxCount, int* count) override;
    int readRawFramesEx(void*, int, int* count) override { return fdSlot(count); }
    int writeFramesEx(const BOARD_CAN_FD_FRAME*, int, int* sent) override { return fdSlot(sent); }
    int getErrorCount(int channel, int* errorCount) override;
    int setPollTime(int milliseconds) override;
    bool supportsBusFaultState() override { return false; }
    bool isBusFault(int) override { return false; }
    int getTransceiverInfo(int channel, std::string* text) override;
    int getBitTimingList(int, int, std::vector<CANBitTimingRecord>*) override;
    int setBitTimingList(int, int, const std::vector<CANBitTimingRecord>&) override;
    CANBitTimingRecord getDefaultBitTiming() override { return {0.7F, 20, 0, 6, 3}; }
    CANBitTimingRecord getDefaultBitTimingHigh() override { return {0.7F, 1, 1, 6, 3}; }

    uint32_t getRawFrameSize() override { return sizeof(RawCanFrame); }
    bool encodeSimulatedFrame(int channel, const SIMULATION_CAN_FRAME& frame, uint8_t* record, double time) override;
    void clearWrittenFrames() override;
    bool hasWrittenFrames() override;
    bool takeWrittenFrame(uint8_t* record, double time) override;
    bool queueWrittenFrame(const uint8_t* record) override;
    std::pair<int64_t, int64_t> getRawFrameTime(const uint8_t* record) override;

    // The board's time now (seconds, nanoseconds) from its sample count and sample rate;
    // (0, 0) when either is unknown.
    std::pair<int64_t, int64_t> getCurrentTimeNg();
    int pollTime() const { return pollTimeMs_; }

private:
    struct ReadWindow {
        int status = 0; // API code
        bool read = false; // false: answer status without frames
        uint32_t start = 0;
        uint32_t count = 0;
    };
    // Decoded fields of a raw record that passed the checks.
    struct DecodedFrame {
        int channel = 0;
        bool extended = false;
        bool remote = false;
        uint32_t identifier = 0;
        uint32_t length = 0;
        uint8_t data[8] = {};
    };
    using Encode = std::function<void(const RawCanFrame&, const DecodedFrame&, int slot)>;
    using Status = std::function<void(int channel, uint32_t errorWord, int slot)>;

    int fdSlot(int* count) const;
    ReadWindow beginRead(int maxCount, int* count);
    // Decodes the window into output slots from 0 on; answers the slots used.
    int decodeWindow(const ReadWindow& window, const char* unexpectedText, const Encode& encode);
    // Appends status frames while output slots remain.
    void appendStatusFrames(int slot, int maxCount, int* count, const Status& status);
    std::optional<int> channelOfErr(uint32_t err) const;
    int syncCounter(int channel) const;
    double sampleRate() const;
    std::pair<int64_t, int64_t> statusTime();
    uint64_t timeUnits(int channel, std::pair<int64_t, int64_t> time) const;
    bool validChannel(int channel) const { return channel >= 0 && channel < static_cast<int>(CanDmaStream::kChannels); }

    bool fdSlotsSucceed_;
    BoardLink link_;
    int pollTimeMs_ = 100;
    CanDmaStream device_;
    // Holds at most the frame DMA ring's records; emptied when a channel stops (its frames)
    // and when the ring is released at close.
    WrittenFrameQueue<RawCanFrame> written_;
};

} // namespace can
