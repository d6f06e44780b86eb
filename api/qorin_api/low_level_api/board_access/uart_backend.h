#pragma once

#include <cstddef>
#include <cstdint>

class DmaBuffer;

namespace qorin {

// A board's UART backend, held by the board; the operations the device layer uses.
class IfUartBackend {
public:
    virtual ~IfUartBackend() = default;
    virtual int getChannelCount() = 0;
    // Whether the board's UART reception runs.
    virtual bool isStarted() = 0;
    // Per-channel state: the common backend answers its own state for channel 0, false else.
    virtual bool isChannelActive(int channel) = 0;
    // Sends the bytes one after another and stops at the first driver status other than 512,
    // which it answers; 512 when all were sent.
    virtual uint32_t writeBytes(int channel, const uint8_t* bytes, size_t count) = 0;
    // Whether the bytes move through the board's second DMA buffer.
    virtual void setDmaMode(bool dma) = 0;
    // The host memory of the UART stream; never null.
    virtual DmaBuffer& getDmaBuffer() = 0;

    // Parameter update; the setters answer 512 when written, 513 when refused or failed.
    // Whether the GPS receiver's rate is negotiated on this backend.
    virtual bool supportsAutoBaud(int channel) = 0;
    virtual uint32_t setBaudRate(uint32_t baud) = 0;
    // The rate the UART runs at now; 0 for a divisor of no known rate.
    virtual uint32_t getBaudRate() = 0;
    // The rate the channel is to run at.
    virtual uint32_t getConfiguredBaudRate(int channel) = 0;
    // SyncCounter code 1-4.
    virtual uint32_t setSyncCounter(int code) = 0;
};

} // namespace qorin
