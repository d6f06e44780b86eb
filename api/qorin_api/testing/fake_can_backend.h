/*
 * Two in-memory CAN fakes that share no state. In the first, the frame calls meet in one deque:
 * writes append at the back, reads copy from a cursor onward without removing anything, and
 * freeing pops from the front and moves the cursor back. A frame therefore takes up ring space
 * until it has been both read and freed. The remaining calls note their arguments in public
 * containers and answer from public fields that a test sets beforehand. The second fake packs
 * simulated frames into fixed 32-byte records and keeps a separate queue of records, which it
 * stamps with the time as they are taken out.
 */
#pragma once

#include "qorin_api/low_level_api/board_access/can_backend.h"
#include "qorin_api/top_level_api/can/can_fd_bit_timing.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for a board's CAN backend (the bus backends' CAN backends replace it): answers
// from the channel sets a test fills, and keeps a real ring of frame records. A write of a
// started backend puts its frames into the ring (loop-back); a read copies the next frames not
// handed out yet; freeFrames releases handed-out frames. The ring is locked, since a read and a
// write run at the same time; the other state changes only under all three CAN mutexes.
class FakeCANBackend : public can::IfCANBackend {
public:
    static constexpr size_t recordBytes = 104; // the largest frame record
    // Bytes copied for a plain frame and also the step from one frame to the next in the caller's
    // array, so it has to agree with the size of BOARD_CAN_FRAME.
    static constexpr size_t plainRecordBytes = 48;
    using Record = std::array<uint8_t, recordBytes>;

    bool isChannelStarted(int channel) override { return started.count(channel) != 0; }
    int setChannelCount(int count) override
    {
        // Noted before the answer is given, so a count that is refused through channelCountResult
        // still shows up here.
        channelCounts.push_back(count);
        return channelCountResult;
    }
    bool isStarted() override { return !started.empty(); }
    int openChannel() override
    {
        // Counts failed attempts too. On a non-zero openResult the `open` flag keeps its earlier
        // value.
        ++openCalls;
        if (openResult == 0)
            open = true;
        return openResult;
    }
    int closeChannel() override
    {
        ++closeCalls;
        // Closing stops the channels without a stopChannel call, so stopCalls stays as it was. The
        // ring is left alone: frames already in it can still be read and freed afterwards.
        started.clear();
        open = false;
        return 0;
    }
    int startChannel(int channel) override
    {
        startCalls.push_back(channel);
        // The attempt is already in startCalls at this point, but a failing channel does not enter
        // `started`, so it cannot enable writes.
        if (failing.count(channel) != 0)
            return 1;
        started.insert(channel);
        return 0;
    }
    int stopChannel(int channel) override
    {
        stopCalls.push_back(channel);
        // A channel that fails to stop stays in `started`, so isStarted and writes go on treating
        // it as running.
        if (failing.count(channel) != 0)
            return 1;
        started.erase(channel);
        return 0;
    }
    int freeFrames(int count) override
    {
        // Releases the oldest frames. With 5 frames in the ring and 3 handed out, freeing 2 leaves
        // 3 in the ring and 1 handed out; asking for 4 is refused and changes nothing, because
        // unread frames must not be dropped.
        std::lock_guard lock(ringMutex_);
        if (count < 0 || static_cast<size_t>(count) > handedOut_)
            return ERR_INVALID_VALUE;
        for (int i = 0; i < count; ++i)
            ring_.pop_front();
        // The cursor is an index into the ring, so it has to shrink by as many frames as were
        // popped; otherwise the next read would skip unread frames.
        handedOut_ -= static_cast<size_t>(count);
        return 0;
    }
    int readFrames(BOARD_CAN_FRAME* frames, int maxCount, int* count) override
    {
        return read(frames, plainRecordBytes, maxCount, count);
    }
    int readFramesEx(BOARD_CAN_FD_FRAME* frames, int maxCount, int* count) override
    {
        // This and readFramesNg copy the same 104 stored bytes without converting them, so a frame
        // comes back in the layout it was written in, whichever of the two reads it.
        return read(frames, recordBytes, maxCount, count);
    }
    int readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, int maxCount, int* count) override
    {
        return read(frames, recordBytes, maxCount, count);
    }
    int writeFrames(const BOARD_CAN_FRAME* frames, int count, int* sent) override
    {
        return write(frames, plainRecordBytes, count, sent);
    }
    int writeFramesEx(const BOARD_CAN_FD_FRAME* frames, int count, int* sent) override
    {
        return write(frames, recordBytes, count, sent);
    }
    int getErrorCount(int channel, int* errorCount) override
    {
        errorCountQueries.push_back(channel);
        *errorCount = channel * 10;
        return 0;
    }
    bool isChannelUsed(int channel) override { return used.count(channel) != 0; }
    bool isLoopbackEnabled(int channel) override { return loopback.count(channel) != 0; }
    bool isOpen() override { return open; }
    int setPollTime(int milliseconds) override
    {
        pollTimes.push_back(milliseconds);
        return pollTimeResult;
    }
    // Independent of isBusFault, which looks in busFaults even while this answers false.
    bool supportsBusFaultState() override { return busFaultReporting; }
    bool isBusFault(int channel) override
    {
        busFaultQueries.push_back(channel);
        return busFaults.count(channel) != 0;
    }
    void setAsyncIndex(int number) override { asyncIndex = number; }
    // The buffer exists merely as its requested size in the list; release forgets all sizes at
    // once, however many were requested.
    void allocateDmaBuffer(uint32_t size) override { allocations.push_back(size); }
    void releaseDmaBuffer() override { allocations.clear(); }
    bool isDmaBufferAllocated() override { return !allocations.empty(); }
    void loadTimeReference() override {}
    // Raw records are the board CAN backend's; this fake keeps frame records only.
    int readRawFrames(void**, int* count) override
    {
        *count = 0;
        return ERR_NOT_SUPPORTED_FUNCTION;
    }
    int readRawFramesEx(void*, int, int* count) override
    {
        *count = 0;
        return ERR_NOT_SUPPORTED_FUNCTION;
    }
    double getBaseClock(int channel) override
    {
        const auto it = baseClocks.find(channel);
        // Without an entry for the channel, the base class supplies the answer.
        return it != baseClocks.end() ? it->second : IfCANBackend::getBaseClock(channel);
    }
    int getTransceiverInfo(int channel, std::string* text) override
    {
        const auto it = transceivers.find(channel);
        if (it != transceivers.end()) {
            *text = it->second;
            return 0;
        }
        *text = "NA";
        // The text is set to "NA" even though the result is not 0, so a caller that ignores the
        // code still gets a defined string.
        return WARNING_FUNCTION_NOT_IMPLEMENTED;
    }
    // Rates found in `reachable` (requested -> reached) are reachable, in either phase.
    std::shared_ptr<can::CanBitTimingEntry> getAchievableBaudRate(uint32_t rate, int phase, int channel) override
    {
        // Queries are recorded with their phase and channel, but the lookup uses the rate alone. A
        // rate missing from `reachable` gives a null pointer, which is how a test makes a rate
        // unreachable.
        rateQueries.push_back({rate, phase, channel});
        const auto it = reachable.find(rate);
        return it != reachable.end() ? std::make_shared<can::CanBitTimingEntry>(can::CanBitTimingEntry {it->second})
                                     : nullptr;
    }
    int setChannelPropertyCAN(int channel, const CanChannelSetup& setup) override
    {
        parameterCalls.push_back({channel, setup});
        // setResult is shared with setChannelProperty, so both setters succeed or fail together;
        // the separate call lists show which one was used.
        return setResult;
    }
    int setChannelProperty(int channel, const tagBOARD_CAN_FD_PARAM& param) override
    {
        propertyCalls.push_back({channel, param});
        return setResult;
    }
    int postUpdateChore(int channel) override
    {
        postUpdates.push_back(channel);
        return postUpdateResult;
    }
    // Candidates are those of the FPGA CAN-FD cores at an 80 MHz channel clock.
    std::vector<CANBitTimingRecord> getBitTimingCandidates(int phase, uint32_t rate, int channel, float from, float to,
                                                           float step) override
    {
        // Goes into the same list as getAchievableBaudRate, so a test that compares rateQueries
        // sees both kinds of query in call order.
        rateQueries.push_back({rate, phase, channel});
        return can::qorin_can_fd::bitTimingCandidates(can::qorin_can_fd::kCoreLimits, fpgaClock, phase, rate, from, to,
                                                      step);
    }
    static constexpr double fpgaClock = 80'000'000;
    int getBitTimingList(int phase, int channel, std::vector<CANBitTimingRecord>* list) override
    {
        // Phases other than 0 and 1 are refused before the caller's list is touched. For a valid
        // pair that was never set, the map lookup creates an empty entry, so the caller's list
        // ends up empty and the result is still 0.
        if (phase != 0 && phase != 1)
            return ERR_INTERNAL_ERROR;
        *list = bitTimingLists[{phase, channel}];
        return 0;
    }
    int setBitTimingList(int phase, int channel, const std::vector<CANBitTimingRecord>& list) override
    {
        if (phase != 0 && phase != 1)
            return ERR_INTERNAL_ERROR;
        bitTimingLists[{phase, channel}] = list;
        return 0;
    }
    CANBitTimingRecord getDefaultBitTiming() override { return {0.7F, 20, 0, 6, 3}; }
    CANBitTimingRecord getDefaultBitTimingHigh() override { return {0.7F, 1, 1, 6, 3}; }

    struct RateQuery {
        uint32_t rate;
        int phase;
        int channel;
        bool operator==(const RateQuery&) const = default;
    };

    // Frames in the ring, handed out or not.
    size_t framesInRing() const
    {
        // Locked because a test may ask for the size while another thread reads or writes frames.
        std::lock_guard lock(ringMutex_);
        return ring_.size();
    }
    void resetTimeReference() override { ++timeReferenceResets; }

    // Keyed by phase first, then channel.
    std::map<std::pair<int, int>, std::vector<CANBitTimingRecord>> bitTimingLists;
    std::map<int, double> baseClocks; // channels without one have none (NaN)
    std::map<int, std::string> transceivers;
    std::set<int> started;
    std::set<int> used;
    std::set<int> loopback;
    std::set<int> failing; // channels whose start and stop fail
    bool open = false;
    int openResult = 0;
    int openCalls = 0;
    int closeCalls = 0;
    std::vector<int> startCalls;
    std::vector<int> stopCalls;
    std::vector<int> channelCounts;
    int channelCountResult = 0;
    std::vector<int> errorCountQueries;
    // Limits all frames held, including those handed out but not yet freed, so a reader that never
    // frees eventually makes writes time out.
    size_t ringCapacity = 64;
    int pollTimeResult = 0;
    std::vector<int> pollTimes;
    bool busFaultReporting = false; // true as the CAN-FD backend
    std::set<int> busFaults;
    std::vector<int> busFaultQueries;
    int asyncIndex = -1;
    std::vector<uint32_t> allocations;
    std::map<uint32_t, uint32_t> reachable;
    std::vector<RateQuery> rateQueries;
    std::vector<std::pair<int, CanChannelSetup>> parameterCalls;
    std::vector<std::pair<int, tagBOARD_CAN_FD_PARAM>> propertyCalls;
    std::vector<int> postUpdates;
    int setResult = 0;
    int postUpdateResult = 0;
    int timeReferenceResets = 0;

private:
    int read(void* frames, size_t bytes, int maxCount, int* count)
    {
        // Copies up to maxCount frames starting at the first one not handed out. With 5 in the
        // ring, 3 handed out and maxCount 10, it copies the entries at index 3 and 4 and sets the
        // count to 2. An empty ring gives count 0 and result 0, not an error.
        std::lock_guard lock(ringMutex_);
        int copied = 0;
        // `bytes` is both the step in the caller's array and the amount taken from the stored
        // record, so a plain read of a larger frame delivers its first 48 bytes.
        for (size_t i = handedOut_; i < ring_.size() && copied < maxCount; ++i, ++copied)
            std::memcpy(static_cast<uint8_t*>(frames) + static_cast<size_t>(copied) * bytes, ring_[i].data(), bytes);
        handedOut_ += static_cast<size_t>(copied);
        *count = copied;
        return 0;
    }
    int write(const void* frames, size_t bytes, int count, int* sent)
    {
        std::lock_guard lock(ringMutex_);
        *sent = 0;
        // One started channel is enough; the channel a frame is meant for is not looked at.
        if (started.empty())
            return ERR_CAN_NOT_STARTED;
        // `*sent` grows only after a frame is stored, so it is exact when the ring fills midway:
        // with capacity 64, 62 frames held and 5 to write, 2 are stored, `*sent` is 2 and the
        // result is ERR_TIMEOUT.
        for (int i = 0; i < count; ++i, ++*sent) {
            if (ring_.size() >= ringCapacity)
                return ERR_TIMEOUT;
            // Zeroed first, so the bytes after a 48-byte plain frame read as 0 through the larger
            // read calls.
            Record record {};
            std::memcpy(record.data(), static_cast<const uint8_t*>(frames) + static_cast<size_t>(i) * bytes, bytes);
            ring_.push_back(record);
        }
        return 0;
    }

    // Mutable so that the const framesInRing can lock it.
    mutable std::mutex ringMutex_;
    std::deque<Record> ring_;
    // Number of frames at the front of the ring that were read but not freed, and so the index of
    // the next one to read. It never exceeds the ring's size.
    size_t handedOut_ = 0;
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

    uint32_t getRawFrameSize() override { return recordBytes; }
    bool encodeSimulatedFrame(int channel, const SIMULATION_CAN_FRAME& frame, uint8_t* destination, double time) override
    {
        // A script may carry up to 64 bytes; the record holds 8.
        const uint8_t length = std::min(frame.length, recordDataBytes);
        // Identifier 0x123 becomes 0x048C0000 as a standard frame and 0x40000123 as an extended
        // one. The masks keep excess identifier bits out of the flag bits.
        const uint32_t identifier = frame.extended == 1 ? (frame.id & 0x1FFFFFFF) | (1u << 30)
                                                        : (frame.id << 18) & 0x1FFC0000;
        // The channel is taken modulo 4 to stay within the four one-hot bits: channel 5 with 8
        // data bytes gives 0x20000008.
        const uint32_t control = (1u << (28 + (channel & 3))) | length;
        const auto seconds = static_cast<uint32_t>(time);
        // The fraction of the time is scaled and cut off, so 2.5 is stored as 2 seconds and
        // 500000000 nanoseconds.
        const auto nanoseconds = static_cast<uint32_t>((time - seconds) * 1e9);
        // Clears the whole record, so data bytes past the length and the last 8 bytes are 0
        // whatever the destination held before.
        std::memset(destination, 0, recordBytes);
        std::memcpy(destination, &identifier, 4);
        std::memcpy(destination + 4, &control, 4);
        std::memcpy(destination + 8, &seconds, 4);
        std::memcpy(destination + 12, &nanoseconds, 4);
        std::memcpy(destination + 16, frame.data, length);
        return true;
    }
    // Counts the request; records in `received` stay queued.
    void clearWrittenFrames() override { ++clears; }
    bool hasWrittenFrames() override { return !received.empty(); }
    bool takeWrittenFrame(uint8_t* destination, double time) override
    {
        if (received.empty())
            return false;
        Record record = received.front();
        received.pop_front();
        // The time passed in replaces whatever stamp the record was queued with; the identifier,
        // control word and data go out unchanged. With an empty queue the destination is not
        // written.
        const auto seconds = static_cast<uint32_t>(time);
        const auto nanoseconds = static_cast<uint32_t>((time - seconds) * 1e9);
        std::memcpy(record.data() + 8, &seconds, 4);
        std::memcpy(record.data() + 12, &nanoseconds, 4);
        std::memcpy(destination, record.data(), recordBytes);
        return true;
    }
    bool queueWrittenFrame(const uint8_t* record) override
    {
        // A full queue refuses the new record and keeps the older ones. Setting capacity to 0
        // refuses every record.
        if (received.size() >= capacity)
            return false;
        Record copy;
        std::memcpy(copy.data(), record, recordBytes);
        received.push_back(copy);
        return true;
    }
    std::pair<int64_t, int64_t> getRawFrameTime(const uint8_t* record) override
    {
        uint32_t seconds = 0;
        uint32_t nanoseconds = 0;
        // Copied bytewise, since a record inside a byte stream need not be aligned for a 32-bit
        // read.
        std::memcpy(&seconds, record + 8, 4);
        std::memcpy(&nanoseconds, record + 12, 4);
        return {seconds, nanoseconds};
    }

    std::deque<Record> received;
    size_t capacity = SIZE_MAX; // frames kept before queueWrittenFrame refuses
    int clears = 0;
};

} // namespace qn_testing
