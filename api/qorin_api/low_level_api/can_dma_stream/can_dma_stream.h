#pragma once

#include "qorin_api/low_level_api/buffers/dma_buffer.h"
#include "qorin_api/low_level_api/can_records.h"

#include <boost/function.hpp>

#include <array>
#include <cstdint>

namespace can {

// The state the board CAN backend keeps for its asynchronous DMA stream. Every device
// operation asks for the board's device handle at the moment of the call (the device may have
// been reopened since) and answers the device status unchanged (512 success). An accessor
// that was never bound throws boost::bad_function_call. No lock: the CAN API serialises.
class CanDmaStream {
public:
    using DeviceHandleAccessor = boost::function<void*()>;

    struct FrameTimeTracking {
        uint32_t lastTimestamp = 0;
        uint32_t wrapCount = 0;
        uint64_t word = 0;
    };
    struct FrameTime {
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
    };
    static constexpr size_t kChannels = 4;

    explicit CanDmaStream(DeviceHandleAccessor deviceHandle);

    void setStreamNumber(int stream) { stream_ = stream; }
    int streamNumber() const { return stream_; }
    void resetTables();

    uint32_t pollFrames(uint32_t& position, uint32_t& count, int flag);
    uint32_t openStream();
    uint32_t closeStream();
    uint32_t setChannelCount(int channels);
    uint32_t startStreamChannel(int channel);
    uint32_t stopStreamChannel(int channel);
    uint32_t initStreamDma();
    uint32_t releaseFrames(int count);
    uint32_t setPollTime(int milliseconds);
    uint32_t configureStreamChannel(int channel, const QorinCanChannelSettings& settings);
    uint32_t sendStreamFrame(const BOARD_CAN_FRAME& frame, uint8_t channel);

    // Kept by the CAN backend.
    bool open = false;
    bool started = false;
    uint8_t pending = 1;
    std::array<bool, kChannels> channelStarted {};
    std::array<FrameTimeTracking, kChannels> timeTracking {};
    std::array<FrameTime, kChannels> lastFrameTime {};
    // Frames lie in it as 32-byte records, at position x 32 bytes.
    DmaBuffer dmaBuffer;

private:
    DeviceHandleAccessor deviceHandle_;
    int stream_ = 0;
};

} // namespace can
