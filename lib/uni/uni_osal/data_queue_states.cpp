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
    // Woken without bytes (the queue stops, or a push whose bytes went with the last unit
    // announces them late): the state stays.
    const bool woken = signal_.waitFor(kWaitStepMs) == 0;
    if (queue.hasBytesToTake())
        return queue.transferringState();
    // A whole step without a push: the stream has paused, and what it grew to is not needed
    // for now. Bursts that follow each other sooner keep their storage.
    if (!woken)
        queue.releaseDrained();
    return nullptr;
}

IfDataQueueState* DQTransferringState::process(DataQueue& queue)
{
    if (!inUnit_ && !beginUnit(queue))
        return queue.waitingState();
    const int32_t written = writePending(queue);
    if (written == kUniInterrupted)
        return queue.consumer()->writeTimedOut() ? queue.blockingState() : nullptr;
    return nullptr;
}

void DQTransferringState::reset(DataQueue&)
{
    trailerLength_ = 0;
    trailerWritten_ = 0;
    inUnit_ = false;
}

bool DQTransferringState::beginUnit(DataQueue& queue)
{
    if (!queue.takeUnit())
        return false;
    trailerLength_ = fetchTrailer(queue, trailer_);
    trailerWritten_ = 0;
    inUnit_ = true;
    return true;
}

int32_t DQTransferringState::writePending(DataQueue& queue)
{
    IfDataQueueConsumer* consumer = queue.consumer();
    const ByteSegmentChain::Run trailer {trailer_.data() + trailerWritten_, trailerLength_ - trailerWritten_};
    int32_t written = 0;
    uint32_t offered = 0;
    if (queue.isUnitWritten()) {
        written = consumer->write(trailer.data, trailer.length);
        offered = trailer.length;
    } else {
        const ByteSegmentChain::Run run = queue.unitBytes();
        const bool last = queue.unitPosition() + run.length == queue.unitEnd();
        if (last && trailer.length > 0) {
            written = consumer->writeTwo(run.data, run.length, trailer.data, trailer.length);
            offered = run.length + trailer.length;
        } else {
            written = consumer->write(run.data, run.length);
            offered = run.length;
        }
    }
    // A consumer that claims more than it was offered took what it was offered.
    if (written > 0)
        bytesWritten(queue, std::min(static_cast<uint32_t>(written), offered));
    return written;
}

void DQTransferringState::bytesWritten(DataQueue& queue, uint32_t count)
{
    if (!queue.isUnitWritten()) {
        const auto queued = static_cast<uint32_t>(std::min<uint64_t>(count, queue.unitEnd() - queue.unitPosition()));
        queue.unitWritten(queued);
        count -= queued;
    }
    trailerWritten_ += count;
    finishIfComplete(queue);
}

void DQTransferringState::cutTrailer(uint32_t length)
{
    trailerLength_ = std::max(std::min(length, trailerLength_), trailerWritten_);
}

void DQTransferringState::finishIfComplete(DataQueue& queue)
{
    if (inUnit_ && queue.isUnitWritten() && trailerWritten_ == trailerLength_) {
        inUnit_ = false;
        queue.finishUnit();
    }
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
