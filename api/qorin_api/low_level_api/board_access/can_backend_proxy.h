/*
 * Routes each CAN call through one of two shared pointers, one for the CAN operations and one for
 * the simulator's frame handling, and answers by itself when that pointer is null. setBackend
 * fills both and clearBackend empties both, but every call tests only the pointer it uses. The
 * test and the forwarded call read the pointer separately and take no lock here, so callers must
 * hold one of the mutexes named below across the call. The fallbacks follow the return type:
 * false, zero or empty for queries, an error code for most operations.
 */
#pragma once

#include "qorin_api/low_level_api/board_access/can_backend.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace can {

// The one object a board hands out as its CAN backend: forwards every call to the backend the
// board set up, so that backend can be attached, replaced or dropped behind it. The board sets
// and clears it under all three CAN mutexes (qorin::AllCanLocks), so a caller holding one of
// them, or the API mutex under which boards open and close, never sees it change.
class CANBackendProxy : public IfCANBackend, public IfCANDataSimulationBackend {
public:
    // Replaces both halves at once; a former backend is destroyed here if the proxy held its last
    // reference. No channel is opened or closed on the way. A null argument is stored as it is and
    // leaves that half on its fallback answers.
    void setBackend(std::shared_ptr<IfCANBackend> backend, std::shared_ptr<IfCANDataSimulationBackend> simulation)
    {
        backend_ = std::move(backend);
        simulation_ = std::move(simulation);
    }
    // Drops the proxy's references without calling closeChannel or releaseDmaBuffer, so whoever
    // needs those must call them first. A second call changes nothing.
    void clearBackend()
    {
        backend_.reset();
        simulation_.reset();
    }
    // Looks at backend_ alone and says nothing about simulation_.
    bool hasBackend() const { return backend_ != nullptr; }

    // Like the other void calls, this does nothing without a backend and cannot report it.
    void releaseDmaBuffer() override
    {
        if (backend_)
            backend_->releaseDmaBuffer();
    }
    void allocateDmaBuffer(uint32_t frames) override
    {
        if (backend_)
            backend_->allocateDmaBuffer(frames);
    }
    // False means either no buffer or no backend; hasBackend tells the two apart.
    bool isDmaBufferAllocated() override { return backend_ && backend_->isDmaBufferAllocated(); }
    void resetTimeReference() override
    {
        if (backend_)
            backend_->resetTimeReference();
    }
    void loadTimeReference() override
    {
        if (backend_)
            backend_->loadTimeReference();
    }
    bool needsTimeReference() override { return backend_ ? backend_->needsTimeReference() : false; }
    void setAsyncIndex(int number) override
    {
        if (backend_)
            backend_->setAsyncIndex(number);
    }
    // Without a backend the board has no CAN: channels are idle, the operations answer
    // ERR_FUNCTION_NOT_VALID_FOR_BOARD and the readers and writers a count of 0.
    bool isChannelStarted(int channel) override { return backend_ && backend_->isChannelStarted(channel); }
    bool isChannelUsed(int channel) override { return backend_ && backend_->isChannelUsed(channel); }
    bool isLoopbackEnabled(int channel) override { return backend_ && backend_->isLoopbackEnabled(channel); }
    int setChannelCount(int count) override { return backend_ ? backend_->setChannelCount(count) : kNoBackend; }
    bool isStarted() override { return backend_ && backend_->isStarted(); }
    bool isOpen() override { return backend_ && backend_->isOpen(); }
    // Null without a backend, the same answer as for a rate out of reach, so test the pointer
    // before reading baudRate.
    std::shared_ptr<CanBitTimingEntry> getAchievableBaudRate(uint32_t rate, int phase, int channel) override
    {
        return backend_ ? backend_->getAchievableBaudRate(rate, phase, channel) : nullptr;
    }
    std::vector<CANBitTimingRecord> getBitTimingCandidates(int phase, uint32_t rate, int channel, float samplePointFrom,
                                                           float samplePointTo, float samplePointStep) override
    {
        if (!backend_)
            return {};
        return backend_->getBitTimingCandidates(phase, rate, channel, samplePointFrom, samplePointTo, samplePointStep);
    }
    int setChannelPropertyCAN(int channel, const CanChannelSetup& setup) override
    {
        return backend_ ? backend_->setChannelPropertyCAN(channel, setup) : kNoBackend;
    }
    int setChannelProperty(int channel, const tagBOARD_CAN_FD_PARAM& param) override
    {
        return backend_ ? backend_->setChannelProperty(channel, param) : kNoBackend;
    }
    int openChannel() override { return backend_ ? backend_->openChannel() : kNoBackend; }
    // Without a backend this answers the error code, not the 0 that a backend gives for a channel
    // that is not open.
    int closeChannel() override { return backend_ ? backend_->closeChannel() : kNoBackend; }
    int startChannel(int channel) override { return backend_ ? backend_->startChannel(channel) : kNoBackend; }
    int stopChannel(int channel) override { return backend_ ? backend_->stopChannel(channel) : kNoBackend; }
    int freeFrames(int count) override { return backend_ ? backend_->freeFrames(count) : kNoBackend; }
    int readFrames(BOARD_CAN_FRAME* frames, int maxCount, int* count) override
    {
        return backend_ ? backend_->readFrames(frames, maxCount, count) : noFrames(count);
    }
    // Without a backend *records is not written, so go by the code or the count before using the
    // pointer.
    int readRawFrames(void** records, int* count) override
    {
        return backend_ ? backend_->readRawFrames(records, count) : noFrames(count);
    }
    // The count reported back is *sent: it becomes 0 without a backend, whatever count asked for.
    int writeFrames(const BOARD_CAN_FRAME* frames, int count, int* sent) override
    {
        return backend_ ? backend_->writeFrames(frames, count, sent) : noFrames(sent);
    }
    int readFramesEx(BOARD_CAN_FD_FRAME* frames, int maxCount, int* count) override
    {
        return backend_ ? backend_->readFramesEx(frames, maxCount, count) : noFrames(count);
    }
    int readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, int maxCount, int* count) override
    {
        return backend_ ? backend_->readFramesNg(frames, maxCount, count) : noFrames(count);
    }
    int readRawFramesEx(void* records, int maxCount, int* count) override
    {
        return backend_ ? backend_->readRawFramesEx(records, maxCount, count) : noFrames(count);
    }
    int writeFramesEx(const BOARD_CAN_FD_FRAME* frames, int count, int* sent) override
    {
        return backend_ ? backend_->writeFramesEx(frames, count, sent) : noFrames(sent);
    }
    int getErrorCount(int channel, int* errorCount) override
    {
        return backend_ ? backend_->getErrorCount(channel, errorCount) : kNoBackend;
    }
    int setPollTime(int milliseconds) override { return backend_ ? backend_->setPollTime(milliseconds) : kNoBackend; }
    // Answers 0 rather than the error code, matching the base class: with no backend there is no
    // work to do, and that counts as success.
    int postUpdateChore(int channel) override { return backend_ ? backend_->postUpdateChore(channel) : 0; }
    // The qualified call runs the base class's body directly and yields its NaN; unqualified, it
    // would dispatch back to this override and recurse without end. NaN equals nothing, not even
    // itself, so check the result with std::isnan.
    double getBaseClock(int channel) override
    {
        return backend_ ? backend_->getBaseClock(channel) : IfCANBackend::getBaseClock(channel);
    }
    bool supportsBusFaultState() override { return backend_ && backend_->supportsBusFaultState(); }
    bool isBusFault(int channel) override { return backend_ && backend_->isBusFault(channel); }
    int getTransceiverInfo(int channel, std::string* text) override
    {
        // Differs from the other operations: the fallback is a warning code, and the text is
        // emptied so that no old content is taken for an answer. The text pointer is used
        // unchecked here and must not be null.
        if (backend_)
            return backend_->getTransceiverInfo(channel, text);
        text->clear();
        return WARNING_FUNCTION_NOT_IMPLEMENTED;
    }
    // Without a backend the list keeps what the caller had in it; only the code shows that nothing
    // was read.
    int getBitTimingList(int phase, int channel, std::vector<CANBitTimingRecord>* list) override
    {
        return backend_ ? backend_->getBitTimingList(phase, channel, list) : kNoBackend;
    }
    int setBitTimingList(int phase, int channel, const std::vector<CANBitTimingRecord>& list) override
    {
        return backend_ ? backend_->setBitTimingList(phase, channel, list) : kNoBackend;
    }
    // No code accompanies the record, so a value-initialised one is the only sign of a missing
    // backend; ask hasBackend where that matters.
    CANBitTimingRecord getDefaultBitTiming() override
    {
        return backend_ ? backend_->getDefaultBitTiming() : CANBitTimingRecord {};
    }
    CANBitTimingRecord getDefaultBitTimingHigh() override
    {
        return backend_ ? backend_->getDefaultBitTimingHigh() : CANBitTimingRecord {};
    }

    // From here on simulation_ decides, not backend_. A size of 0 means there is no simulation
    // half, so check it before stepping through a buffer by this size.
    uint32_t getRawFrameSize() override { return simulation_ ? simulation_->getRawFrameSize() : 0; }
    bool encodeSimulatedFrame(int channel, const SIMULATION_CAN_FRAME& frame, uint8_t* record, double time) override
    {
        return simulation_ && simulation_->encodeSimulatedFrame(channel, frame, record, time);
    }
    void clearWrittenFrames() override
    {
        if (simulation_)
            simulation_->clearWrittenFrames();
    }
    bool hasWrittenFrames() override { return simulation_ && simulation_->hasWrittenFrames(); }
    // False also without a simulation half, so a loop that takes frames until false ends at once
    // and record stays untouched.
    bool takeWrittenFrame(uint8_t* record, double time) override
    {
        return simulation_ && simulation_->takeWrittenFrame(record, time);
    }
    bool queueWrittenFrame(const uint8_t* record) override
    {
        return simulation_ && simulation_->queueWrittenFrame(record);
    }
    // The fallback (0, 0) cannot be told from a record stamped with time zero.
    std::pair<int64_t, int64_t> getRawFrameTime(const uint8_t* record) override
    {
        return simulation_ ? simulation_->getRawFrameTime(record) : std::pair<int64_t, int64_t> {0, 0};
    }

private:
    // The one code for a missing backend, distinct from ERR_NOT_SUPPORTED_FUNCTION, with which an
    // attached backend refuses a single slot.
    static constexpr int kNoBackend = ERR_FUNCTION_NOT_VALID_FOR_BOARD;
    // Zeroes the count before answering the code, so a caller that looks only at the count handles
    // no stale frames: a variable still holding 5 from an earlier read becomes 0. A null count is
    // tolerated.
    static int noFrames(int* count)
    {
        if (count != nullptr)
            *count = 0;
        return kNoBackend;
    }

    // Both are null until setBackend. Ownership is shared, so an object that is also held
    // elsewhere outlives clearBackend.
    std::shared_ptr<IfCANBackend> backend_;
    std::shared_ptr<IfCANDataSimulationBackend> simulation_;
};

} // namespace can
