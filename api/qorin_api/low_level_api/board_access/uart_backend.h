#pragma once

#include <cstddef>
#include <cstdint>

class DmaBuffer;

namespace qorin {

// One received byte as the UART read hands it out (24 bytes). Times count in the unit of the
// channel's SyncCounter setting.
struct UartRxItem {
    uint32_t word;     // the raw record's word 0: data byte in bits 0-7
    uint32_t reserved; // not written
    uint64_t byteTime;
    uint64_t recordTime;
};
static_assert(sizeof(UartRxItem) == 24);

// A board's UART backend (top_level_api/updaters/uart/), held by the board. Operations answer device
// statuses: 512 success, 513 failure, 798 transmit FIFO time-out. Received data lies in
// getDmaBuffer as a ring of 8-byte records: word 0 the byte and the low 24 bits of its time,
// word 1 the record's 32-bit time.
class IfUartBackend {
public:
    virtual ~IfUartBackend() = default;
    // The asynchronous-transfer index passed with every driver request.
    virtual void setAsyncIndex(int index) = 0;
    virtual int getChannelCount() = 0;
    // Switches the board's asynchronous DMA stream to the UART.
    virtual uint32_t selectUartTransfer() = 0;
    // Start and stop the whole stream.
    virtual uint32_t start() = 0;
    virtual uint32_t stop() = 0;
    virtual bool isStarted() = 0;
    // Hands the stream the board's UART DMA buffer.
    virtual uint32_t prepareOpen() = 0;
    // close stops a running stream first. Neither releases the DMA buffer: items handed out
    // stay readable until the board goes.
    virtual uint32_t open() = 0;
    virtual uint32_t close() = 0;
    virtual bool isOpen() = 0;
    // Channel 0: the transfer runs; any other channel: false.
    virtual bool isChannelStarted(int channel) = 0;
    // Whether a GPS receiver's rate is negotiated on this backend.
    virtual bool negotiatesReceiverRate(int channel) = 0;
    // 512 when the divisor was written, 513 for a rate outside the table or a failed access.
    virtual uint32_t setBaudRate(uint32_t baud) = 0;
    // The rate the channel is to run at.
    virtual uint32_t getConfiguredBaudRate(int channel) = 0;
    // The rate the divisor register holds now; 0 for a divisor of no known rate.
    virtual uint32_t getBaudRate() = 0;
    // SyncCounter mode 1-4; 513 for any other.
    virtual uint32_t setSyncCounter(int mode) = 0;
    // Ring position and number of waiting records, never more than maxItems (0: no limit); the
    // records from the position on lie contiguous in the buffer.
    virtual uint32_t getAvailableData(int* position, int* count, int maxItems) = 0;
    // Waits for room in the transmitter, then writes the byte.
    virtual uint32_t writeByte(int channel, uint8_t byte) = 0;
    // writeByte for each byte, stopping at the first status other than 512, which it answers.
    virtual uint32_t writeBytes(int channel, const uint8_t* bytes, size_t count) = 0;
    // Converts `count` records from ring position `start` into items; answers the items written.
    virtual int copyData(int start, int count, UartRxItem* items) = 0;
    // Releases records already consumed.
    virtual uint32_t freeData(int count) = 0;
    // The host memory of the UART stream; never null.
    virtual DmaBuffer& getDmaBuffer() = 0;
    // The 64-bit time reconstruction: the last record time word and the wrap count.
    virtual uint32_t getLastTimeWord() = 0;
    virtual void setLastTimeWord(uint32_t word) = 0;
    virtual uint32_t getWrapCount() = 0;
    virtual void addWrapCount(uint32_t wraps) = 0;
    virtual int getBoardNumber() = 0;
};

} // namespace qorin
