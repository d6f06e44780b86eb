#pragma once

#include "qorin_api/low_level_api/board_access/can_backend.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

namespace qn_testing {

// Stands in for a board's CAN backend (the bus backends' CAN backends replace it): answers
// from the channel sets a test fills.
class FakeCANBackend : public can::IfCANBackend {
public:
    bool isChannelStarted(int channel) override { return started.count(channel) != 0; }
    bool isChannelUsed(int channel) override { return used.count(channel) != 0; }
    bool isChannelLoopback(int channel) override { return loopback.count(channel) != 0; }
    bool isOpen() override { return open; }
    int setAsyncPollTime(int milliseconds) override
    {
        pollTimes.push_back(milliseconds);
        return pollTimeResult;
    }
    bool reportsBusFault() override { return busFaultReporting; }
    bool getBusFaultState(int channel) override
    {
        busFaultQueries.push_back(channel);
        return busFaults.count(channel) != 0;
    }
    void setDmaMode(bool dma) override { dmaMode = dma; }
    void allocateDmaBuffer(uint32_t size) override { allocations.push_back(size); }
    void resetAcqTimeReference() override { ++timeReferenceResets; }

    std::set<int> started;
    std::set<int> used;
    std::set<int> loopback;
    bool open = false;
    int pollTimeResult = 0;
    std::vector<int> pollTimes;
    bool busFaultReporting = false; // true as the CAN-FD backend
    std::set<int> busFaults;
    std::vector<int> busFaultQueries;
    bool dmaMode = true;
    std::vector<uint32_t> allocations;
    int timeReferenceResets = 0;
};

// Stands in for the data simulation face of the board CAN backend (the bus backends replace
// it), over the 32-byte stream frame record: word 0 the identifier word (bit 30 extended,
// else the 11-bit identifier in bits 18-28), word 1 the control word (channel one-hot in bits
// 28-31, data length in bits 0-3), words 2 and 3 seconds and nanoseconds, bytes 16-23 data.
class FakeCANDataSimulationBackend : public can::IfCANDataSimulationBackend {
public:
    static constexpr uint32_t recordBytes = 32;
    static constexpr uint8_t recordDataBytes = 8;
    using Record = std::array<uint8_t, recordBytes>;

    uint32_t getFrameSize() override { return recordBytes; }
    void writeReplayFrame(int channel, const SIMULATION_CAN_FRAME& frame, double time, uint8_t* destination) override
    {
        // A script may carry up to 64 bytes; the record holds 8.
        const uint8_t length = std::min(frame.length, recordDataBytes);
        const uint32_t identifier = frame.extended == 1 ? (frame.id & 0x1FFFFFFF) | (1u << 30)
                                                        : (frame.id << 18) & 0x1FFC0000;
        const uint32_t control = (1u << (28 + (channel & 3))) | length;
        const auto seconds = static_cast<uint32_t>(time);
        const auto nanoseconds = static_cast<uint32_t>((time - seconds) * 1e9);
        std::memset(destination, 0, recordBytes);
        std::memcpy(destination, &identifier, 4);
        std::memcpy(destination + 4, &control, 4);
        std::memcpy(destination + 8, &seconds, 4);
        std::memcpy(destination + 12, &nanoseconds, 4);
        std::memcpy(destination + 16, frame.data, length);
    }
    void reset(int board) override { resets.push_back(board); }
    bool hasPendingFrames() override { return !received.empty(); }
    bool takePendingFrame(uint8_t* destination, double time) override
    {
        if (received.empty())
            return false;
        Record record = received.front();
        received.pop_front();
        const auto seconds = static_cast<uint32_t>(time);
        const auto nanoseconds = static_cast<uint32_t>((time - seconds) * 1e9);
        std::memcpy(record.data() + 8, &seconds, 4);
        std::memcpy(record.data() + 12, &nanoseconds, 4);
        std::memcpy(destination, record.data(), recordBytes);
        return true;
    }
    void addReceivedFrame(const uint8_t* record) override
    {
        Record copy;
        std::memcpy(copy.data(), record, recordBytes);
        received.push_back(copy);
    }
    std::pair<uint32_t, uint32_t> getTimeStamp(const uint8_t* record) override
    {
        uint32_t seconds = 0;
        uint32_t nanoseconds = 0;
        std::memcpy(&seconds, record + 8, 4);
        std::memcpy(&nanoseconds, record + 12, 4);
        return {seconds, nanoseconds};
    }

    std::deque<Record> received;
    std::deque<int> resets;
};

} // namespace qn_testing
