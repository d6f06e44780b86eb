/*
 * Runs a UART receive ring and a scripted command log behind one mutex. Produced items are copied
 * into the DMA buffer at the write position; a reader asks getAvailableData for a contiguous
 * block, takes it with copyData and releases it with freeData, which alone moves the read position
 * during a stream. The lifecycle calls log their names and change the started and opened flags.
 * The ring holds nothing until the DMA buffer is allocated, and prepareOpen answers ApiFailed
 * until then.
 */
#pragma once

#include "qorin_api/low_level_api/board_access/uart_backend.h"
#include "qorin_api/low_level_api/buffers/dma_buffer.h"
#include "qorin_api/low_level_api/driver_status.h"

#include <set>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for a board's UART backend (the bus backends' UART backends replace it): records
// each operation and write, answers the statuses the test set, and keeps a real ring of 8-byte
// items in its DMA buffer. Items arrive through produce, or `itemsPerPoll` of them at each
// getAvailableData of a running stream (as hardware that delivers while it is polled). Close
// keeps the buffer; prepareOpen starts the ring over without touching its memory. copyData hands
// out each item's word 0 and, as its record time, the whole 8-byte item. Locked, so the GPS and
// reset paths may drive it from other threads.
class FakeUartBackend : public qorin::IfUartBackend {
public:
    struct Write {
        int channel;
        std::vector<uint8_t> bytes;
    };
    static constexpr uint32_t itemBytes = 8;

    void setAsyncIndex(int index) override { asyncIndex = index; }
    int getChannelCount() override { return channelCount; }
    uint32_t selectUartTransfer() override { return note("selectUartTransfer", selectStatus); }
    uint32_t start() override
    {
        std::lock_guard lock(mutex_);
        operations.push_back("start");
        // A failing startStatus leaves both flags as they were, whereas stop and close clear them
        // whatever status they answer.
        if (startStatus == ApiSuccess)
            started = channelZeroActive = true;
        return startStatus;
    }
    uint32_t stop() override
    {
        std::lock_guard lock(mutex_);
        operations.push_back("stop");
        started = channelZeroActive = false;
        return stopStatus;
    }
    bool isStarted() override
    {
        std::lock_guard lock(mutex_);
        return started;
    }
    uint32_t prepareOpen() override
    {
        std::lock_guard lock(mutex_);
        operations.push_back("prepareOpen");
        // Unread items are dropped by zeroing both positions, but nextItem_ is kept, so polled
        // items go on counting from where they were.
        readPosition_ = writePosition_ = 0;
        return dmaBuffer.isAllocated() ? configureStatus : static_cast<uint32_t>(ApiFailed);
    }
    uint32_t open() override
    {
        std::lock_guard lock(mutex_);
        operations.push_back("open");
        if (openStatus == ApiSuccess)
            opened = true;
        return openStatus;
    }
    uint32_t close() override
    {
        std::lock_guard lock(mutex_);
        operations.push_back("close");
        started = channelZeroActive = false;
        opened = false;
        return closeStatus;
    }
    bool isOpen() override
    {
        std::lock_guard lock(mutex_);
        return opened;
    }
    bool isChannelStarted(int channel) override
    {
        std::lock_guard lock(mutex_);
        return channel == 0 && channelZeroActive;
    }
    uint32_t getAvailableData(int* position, int* count, int maxItems) override
    {
        std::lock_guard lock(mutex_);
        if (started) {
            // The number advances even when the ring is full and the item is dropped, so an
            // overrun shows up as a gap in the values read.
            for (uint32_t i = 0; i < itemsPerPoll; ++i)
                produceLocked(nextItem_++);
        }
        const uint64_t capacity = capacityLocked();
        const uint64_t first = capacity != 0 ? readPosition_ % capacity : 0;
        // The block ends at the end of the memory, so a wrapped backlog takes two rounds. With
        // capacity 4, read position 3 and write position 6, the first call gives position 3 and
        // count 1; after freeData(1) the next gives position 0 and count 2. Without memory both
        // are 0.
        uint64_t waiting = std::min<uint64_t>(writePosition_ - readPosition_, capacity - first);
        // Zero or a negative maxItems means no limit.
        if (maxItems > 0)
            waiting = std::min<uint64_t>(waiting, static_cast<uint64_t>(maxItems));
        *position = static_cast<int>(first);
        *count = static_cast<int>(waiting);
        return availableStatus;
    }
    uint32_t freeData(int count) override
    {
        std::lock_guard lock(mutex_);
        // The request is logged before it is checked, so refused counts appear in `freed` too.
        // Releasing more than is waiting moves nothing, which keeps the read position from passing
        // the write position.
        freed.push_back(count);
        if (count < 0 || static_cast<uint64_t>(count) > writePosition_ - readPosition_)
            return ApiFailed;
        readPosition_ += static_cast<uint64_t>(count);
        return ApiSuccess;
    }
    uint32_t writeByte(int channel, uint8_t byte) override { return writeBytes(channel, &byte, 1); }
    uint32_t writeBytes(int channel, const uint8_t* bytes, size_t count) override
    {
        std::lock_guard lock(mutex_);
        writes.push_back({channel, std::vector<uint8_t>(bytes, bytes + count)});
        // The write is already in the list here, so its size is the 1-based number of this write.
        // Single bytes count as well, since writeByte comes through here.
        const bool fails = failingWrite != 0 && writes.size() == failingWrite;
        return fails ? static_cast<uint32_t>(ApiFailed) : answer;
    }
    int copyData(int start, int count, qorin::UartRxItem* items) override
    {
        std::lock_guard lock(mutex_);
        const uint64_t capacity = capacityLocked();
        int written = 0;
        // `start` is an index into the memory, as getAvailableData reports it, not a running
        // position. The copy stops at the end of the ring without wrapping and returns how many
        // items it wrote; it does not check whether they are still waiting.
        for (int i = 0; i < count && start >= 0 && static_cast<uint64_t>(start + i) < capacity; ++i) {
            uint64_t item = 0;
            std::memcpy(&item, reinterpret_cast<const uint8_t*>(dmaBuffer.data()) + (start + i) * itemBytes, itemBytes);
            items[written++] = {static_cast<uint32_t>(item), 0, 0, item};
        }
        return written;
    }
    DmaBuffer& getDmaBuffer() override { return dmaBuffer; }
    uint32_t getLastTimeWord() override { return 0; }
    void setLastTimeWord(uint32_t) override {}
    uint32_t getWrapCount() override { return 0; }
    void addWrapCount(uint32_t) override {}
    int getBoardNumber() override { return 0; }
    bool negotiatesReceiverRate(int) override { return autoBaud; }
    // Rates outside `rates` (when it is not empty) are refused.
    uint32_t setBaudRate(uint32_t baud) override
    {
        // Refused rates are logged too but leave baudRate alone: with `rates` holding 9600 and
        // 115200, asking for 57600 adds to rateWrites and answers 513.
        rateWrites.push_back(baud);
        if (!rates.empty() && rates.count(baud) == 0)
            return 513;
        baudRate = baud;
        return ApiSuccess;
    }
    uint32_t getBaudRate() override { return baudRate; }
    uint32_t getConfiguredBaudRate(int) override { return configuredBaudRate; }
    uint32_t setSyncCounter(int code) override
    {
        syncCounterWrites.push_back(code);
        return code >= 1 && code <= 4 ? static_cast<uint32_t>(ApiSuccess) : 513U;
    }

    // One item into the ring; dropped when the ring is full or has no memory.
    void produce(uint64_t item)
    {
        std::lock_guard lock(mutex_);
        produceLocked(item);
    }
    std::vector<std::string> takeOperations()
    {
        std::lock_guard lock(mutex_);
        // Hands the log over and leaves it empty, so each operation is reported once.
        return std::exchange(operations, {});
    }

    int channelCount = 2;
    // A new object already counts as started, so polling can deliver items without a start call,
    // while channel 0 reports started only after start succeeds.
    bool started = true;
    bool opened = false;
    bool channelZeroActive = false;
    uint32_t answer = ApiSuccess;
    size_t failingWrite = 0; // the n-th write (from 1) fails
    uint32_t selectStatus = ApiSuccess;
    uint32_t startStatus = ApiSuccess;
    uint32_t stopStatus = ApiSuccess;
    uint32_t configureStatus = ApiSuccess;
    uint32_t openStatus = ApiSuccess;
    uint32_t closeStatus = ApiSuccess;
    uint32_t availableStatus = ApiSuccess;
    uint32_t itemsPerPoll = 0;
    std::vector<std::string> operations;
    std::vector<int> freed;
    std::vector<Write> writes;
    int asyncIndex = 0;
    DmaBuffer dmaBuffer;
    bool autoBaud = false;
    std::set<uint32_t> rates;
    uint32_t baudRate = 0;
    uint32_t configuredBaudRate = 115200;
    std::vector<uint32_t> rateWrites;
    std::vector<int> syncCounterWrites;

private:
    // Takes the mutex itself, so it must not be called with the lock held; std::mutex is not
    // recursive.
    uint32_t note(const char* operation, uint32_t status)
    {
        std::lock_guard lock(mutex_);
        operations.push_back(operation);
        return status;
    }
    // Whole items only: a buffer of 20 bytes holds 2. The caller must hold the mutex.
    uint64_t capacityLocked() const { return dmaBuffer.isAllocated() ? dmaBuffer.byteSize() / itemBytes : 0; }
    void produceLocked(uint64_t item)
    {
        const uint64_t capacity = capacityLocked();
        // The capacity test comes first because the modulo below would otherwise divide by zero.
        if (capacity == 0 || writePosition_ - readPosition_ >= capacity)
            return;
        std::memcpy(reinterpret_cast<uint8_t*>(dmaBuffer.data()) + (writePosition_ % capacity) * itemBytes, &item,
                    itemBytes);
        ++writePosition_;
    }

    std::mutex mutex_;
    // Both positions count items since the last prepareOpen and are reduced modulo the capacity
    // only when memory is addressed. Their difference is the number waiting, which tells a full
    // ring from an empty one.
    uint64_t readPosition_ = 0;
    uint64_t writePosition_ = 0;
    uint64_t nextItem_ = 0;
};

} // namespace qn_testing
