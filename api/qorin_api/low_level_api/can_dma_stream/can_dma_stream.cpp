/*
 * Forwards the operations of a CAN stream to the device functions, one device call per method. The
 * handle is fetched anew for each call and goes with the stream number, which the owner sets
 * beforehand. The methods do not touch open, started or channelStarted, so the caller updates
 * those from the returned status.
 */
#include "qorin_api/low_level_api/can_dma_stream/can_dma_stream.h"

#include "qorin_api/low_level_api/device_functions.h"

#include <utility>

namespace can {

CanDmaStream::CanDmaStream(DeviceHandleAccessor deviceHandle) : deviceHandle_(std::move(deviceHandle)) {}

// Clears only the two time tables; the flags and dmaBuffer keep their state.
void CanDmaStream::resetTables()
{
    timeTracking.fill({});
    lastFrameTime.fill({});
}

uint32_t CanDmaStream::pollFrames(uint32_t& position, uint32_t& count, int flag)
{
    return DevCanRead(deviceHandle_(), stream_, &position, &count, static_cast<uint32_t>(flag));
}

uint32_t CanDmaStream::openStream()
{
    return DevOpenPxiCan(deviceHandle_(), stream_);
}

uint32_t CanDmaStream::closeStream()
{
    return DevClosePxiCan(deviceHandle_(), stream_);
}

uint32_t CanDmaStream::setChannelCount(int channels)
{
    return DevSetPXICanNumberOfChannels(deviceHandle_(), stream_, channels);
}

uint32_t CanDmaStream::startStreamChannel(int channel)
{
    return DevStartPxiCan(deviceHandle_(), stream_, channel);
}

uint32_t CanDmaStream::stopStreamChannel(int channel)
{
    return DevStopPxiCan(deviceHandle_(), stream_, channel);
}

// Passes on the memory and geometry dmaBuffer has now, so it must be sized first; a later resize
// does not reach the driver by itself.
uint32_t CanDmaStream::initStreamDma()
{
    return devInitDma(deviceHandle_(), stream_, &dmaBuffer.description());
}

// A negative count would wrap to a huge unsigned one: -1 becomes 4294967295.
uint32_t CanDmaStream::releaseFrames(int count)
{
    return DevCanSetFreeSampleCount(deviceHandle_(), stream_, static_cast<uint32_t>(count));
}

uint32_t CanDmaStream::setPollTime(int milliseconds)
{
    return DevSetPollTimeMs(deviceHandle_(), stream_, milliseconds);
}

uint32_t CanDmaStream::configureStreamChannel(int channel, const QorinCanChannelSettings& settings)
{
    return DevSetPropPxiCan(deviceHandle_(), stream_, channel, &settings);
}

uint32_t CanDmaStream::sendStreamFrame(const BOARD_CAN_FRAME& frame, uint8_t channel)
{
    // The device call's third argument is its send flag; the frame names its own channel.
    return DevCanWrite(deviceHandle_(), stream_, channel != 0, &frame);
}

} // namespace can
