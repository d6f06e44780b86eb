#pragma once

#include <cstddef>
#include <cstdint>

class DmaBuffer;

namespace qorin {

// A board's UART backend, held by the board. Operations answer device statuses (512 success).
// Received data lies in getDmaBuffer as a ring of 8-byte items.
class IfUartBackend {
public:
    virtual ~IfUartBackend() = default;
    virtual int getChannelCount() = 0;
    // Switches the board's asynchronous DMA stream to the UART.
    virtual uint32_t selectBackend() = 0;
    // Start and stop the whole stream.
    virtual uint32_t start() = 0;
    virtual uint32_t stop() = 0;
    // Whether the board's UART reception runs.
    virtual bool isStarted() = 0;
    // Hands the stream the board's UART DMA buffer.
    virtual uint32_t configureDma() = 0;
    // close stops a running stream first. Neither releases the DMA buffer: items handed out
    // stay readable until the board goes.
    virtual uint32_t open() = 0;
    virtual uint32_t close() = 0;
    virtual bool isOpen() = 0;
    // Per-channel state: the common backend answers its own state for channel 0, false else.
    virtual bool isChannelStarted(int channel) = 0;
    // Ring position and number of waiting items, never more than maxItems (0: no limit); the
    // items from the position on lie contiguous in the buffer.
    virtual uint32_t getAvailableData(int* position, int* count, int maxItems) = 0;
    // Releases items already consumed.
    virtual uint32_t freeData(int count) = 0;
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
