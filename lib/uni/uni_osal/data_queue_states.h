#pragma once

#include "uni/process_time.h"
#include "uni/uni_osal/byte_segment_chain.h"
#include "uni/uni_osal/byte_storage.h"
#include "uni/uni_thread/semaphore.h"

#include <atomic>
#include <cstdint>

namespace uni {

class DataQueue;

// One state of the queue thread's machine.
class IfDataQueueState {
public:
    virtual ~IfDataQueueState() = default;
    virtual const char* name() const = 0;
    virtual void onEnter(DataQueue&) {}
    // One step of the queue thread: the next state, or null to stay.
    virtual IfDataQueueState* process(DataQueue& queue) = 0;
    // Called by push after a block was added.
    virtual void notify(DataQueue&) {}
    virtual void onExit(DataQueue&) {}
    // Forgets per-transfer data.
    virtual void reset(DataQueue&) {}
};

// Current while the queue thread does not run.
class DQNopState : public IfDataQueueState {
public:
    const char* name() const override { return "DQNopState"; }
    IfDataQueueState* process(DataQueue&) override { return nullptr; }
};

// Waits for the producer's notification, at most 100 ms a step. Entered when nothing is left
// to take; a step that ends without bytes gives back what the queue's storage holds beyond its
// reserve.
class DQWaitingState : public IfDataQueueState {
public:
    const char* name() const override { return "DQWaitingState"; }
    void onEnter(DataQueue&) override { signal_.drain(); }
    IfDataQueueState* process(DataQueue& queue) override;
    void notify(DataQueue&) override { signal_.post(); }

private:
    Semaphore signal_;
};

// Hands the queued bytes to the consumer, a unit at a time, straight from the queue's storage.
class DQTransferringState : public IfDataQueueState {
public:
    const char* name() const override { return "DQTransferringState"; }
    IfDataQueueState* process(DataQueue& queue) override;
    void reset(DataQueue&) override;

    // Bytes a derived state sends behind each unit, written into trailer from its start when
    // the unit is taken; answers their count.
    virtual uint32_t fetchTrailer(DataQueue&, ByteStorage&) { return 0; }

protected:
    bool inUnit() const { return inUnit_; }
    // Takes the next unit and its trailer; false when nothing is queued.
    bool beginUnit(DataQueue& queue);
    // Hands the consumer what is still to be written of the unit: its queued bytes, then its
    // trailer (with the queued bytes' last run in one write); the consumer's answer.
    int32_t writePending(DataQueue& queue);
    // Ends the trailer at length (not below what is written).
    void cutTrailer(uint32_t length);
    const ByteStorage& trailer() const { return trailer_; }
    uint32_t trailerWritten() const { return trailerWritten_; }
    // Finishes the unit once nothing is left of it.
    void finishIfComplete(DataQueue& queue);

private:
    void bytesWritten(DataQueue& queue, uint32_t count);

    ByteStorage trailer_;
    uint32_t trailerLength_ = 0;
    uint32_t trailerWritten_ = 0;
    bool inUnit_ = false;
};

// The consumer could not take data: waits for it up to a time limit.
class DQBlockingState : public IfDataQueueState {
public:
    DQBlockingState() { timestampUs(enteredUs_); }

    const char* name() const override { return "DQBlockingState"; }
    void onEnter(DataQueue&) override { timestampUs(enteredUs_); }
    IfDataQueueState* process(DataQueue& queue) override;

    void setTimeLimitUs(uint64_t microseconds) { timeLimitUs_ = microseconds; }
    uint64_t timeLimitUs() const { return timeLimitUs_; }

private:
    std::atomic<uint64_t> timeLimitUs_{1000};
    TimeStampUs enteredUs_ = 0;
};

// The blocking time limit has passed: waits for the consumer without limit.
class DQBockingTimeoutReachedState : public IfDataQueueState {
public:
    const char* name() const override { return "DQBockingTimeoutReachedState"; }
    IfDataQueueState* process(DataQueue& queue) override;
};

} // namespace uni
