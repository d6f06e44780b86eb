#include "uni/uni_osal/data_queue_states.h"

#include "uni/uni_osal/data_queue.h"
#include "uni/uni_result.h"

#include <algorithm>
#include <chrono>

namespace uni {
namespace {

constexpr int32_t kWaitStepMs = 100;
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(20);

} // namespace

IfDataQueueState* DQWaitingState::process(DataQueue& queue)
{
    // Bytes pushed while the state was changing were announced to the previous state. In a
    // stream the next block is usually moments away: looking again for a short while before
    // going to sleep spares both threads a system call per block.
    const auto spinEnd = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    do {
        if (queue.hasBytesToTake())
            return queue.transferringState();
    } while (std::chrono::steady_clock::now() < spinEnd);
    if (signal_.waitFor(kWaitStepMs) != 0 && !queue.hasBytesToTake())
        return nullptr;
    return queue.transferringState();
}

IfDataQueueState* DQTransferringState::process(DataQueue& queue)
{
    if (pending_ == 0) {
        if (!queue.hasBytesToTake())
            return queue.waitingState();
        pending_ = fetchBlock(queue);
        cursor_ = 0;
        if (pending_ == 0)
            return nullptr;
    }
    IfDataQueueConsumer* consumer = queue.consumer();
    const int32_t written = consumer->write(staging_.data() + cursor_, pending_);
    if (written == kUniInterrupted)
        return consumer->writeTimedOut() ? queue.blockingState() : nullptr;
    if (written > 0) {
        // A consumer that claims more than it was offered took what it was offered.
        const uint32_t taken = std::min(static_cast<uint32_t>(written), pending_);
        pending_ -= taken;
        cursor_ += taken;
    }
    return nullptr;
}

void DQTransferringState::reset(DataQueue&)
{
    pending_ = 0;
    cursor_ = 0;
}

uint32_t DQTransferringState::fetchBlock(DataQueue& queue)
{
    return queue.takeSendBuffer(staging_, 0);
}

IfDataQueueState* DQBlockingState::process(DataQueue& queue)
{
    if (queue.consumer()->isWritable())
        return queue.transferringState();
    TimeStampUs now = 0;
    timestampUs(now);
    if (now - enteredUs_ >= timeLimitUs_)
        return queue.blockingTimeoutReachedState();
    return nullptr;
}

IfDataQueueState* DQBockingTimeoutReachedState::process(DataQueue& queue)
{
    return queue.consumer()->isWritable() ? queue.transferringState() : nullptr;
}

} // namespace uni
