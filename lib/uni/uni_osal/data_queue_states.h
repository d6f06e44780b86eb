#pragma once

#include "uni/process_time.h"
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

// Waits for the producer's notification, at most 100 ms a step.
class DQWaitingState : public IfDataQueueState {
public:
    const char* name() const override { return "DQWaitingState"; }
    void onEnter(DataQueue&) override { signal_.drain(); }
    IfDataQueueState* process(DataQueue& queue) override;
    void notify(DataQueue&) override { signal_.post(); }

private:
    Semaphore signal_;
};

// Hands the queued bytes to the consumer.
class DQTransferringState : public IfDataQueueState {
public:
    const char* name() const override { return "DQTransferringState"; }
    IfDataQueueState* process(DataQueue& queue) override;
    void reset(DataQueue&) override;

    // Fills staging with the next bytes to hand over and returns their count. A derived
    // state may put its own bytes in front (DataQueue::takeSendBuffer takes an offset).
    virtual uint32_t fetchBlock(DataQueue& queue);

protected:
    ByteStorage staging_ = ByteStorage(32768, 0);

private:
    uint32_t pending_ = 0;
    uint32_t cursor_ = 0;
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
