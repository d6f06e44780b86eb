/*
 * Runs the queue thread and keeps the positions by which it and the producer share one segment
 * chain. A push appends its bytes, advances published_, moves handedOver_ along if the send side
 * is empty, and notifies the current state. On the queue thread, run calls that state's process
 * until a stop is requested; takeUnit, unitBytes, unitWritten and finishUnit carry a unit from the
 * chain to its end there. takeLock_ keeps a take and a reset apart, while pushes work without it.
 */
#include "uni/uni_osal/data_queue.h"

#include "uni/channel_logger.h"
#include "uni/uni_result.h"

#include <algorithm>
#include <limits>

UNI_CHANNEL_LOGGER(DATA_QUEUE)

namespace uni {
namespace {

using Level = log::UniLogSeverityLevel;

constexpr uint32_t kFlushPollMs = 100;

// Every use of a state object is logged with the accessor's name, as a trace: a queue that
// streams uses its states many times a second, and a healthy stream is not an error.
template <class State>
State* announced(const char* accessor, const std::unique_ptr<State>& state)
{
    unilogger_DATA_QUEUE().write(Level::TRACE, accessor);
    return state.get();
}

} // namespace

DataQueue::DataQueue() : Thread("Data_Queue", true)
{
    // Set directly, because changeState calls onExit on the current state and there is none yet.
    currentState_ = nopState();
    resetBuffers(false);
}

DataQueue::~DataQueue()
{
    // The loop uses the states and the chain, so it must have ended before the members are
    // destroyed.
    stopQueue();
}

int32_t DataQueue::startQueue(IfDataQueueConsumer* consumer)
{
    // Both checks come before the stop, so a refused consumer leaves a running queue as it was.
    if (consumer == nullptr)
        return kUniNullArgument;
    if (!consumer->isReady())
        return kUniNotReady;
    stopQueue();
    consumer_ = consumer;
    resetBuffers(true);
    // Clears leftover posts, so that the wait below answers to this run's start.
    ready_.drain();
    start();
    // run clears stopRequested_ before it posts; without this wait, a stop that follows at once
    // could have its request overwritten.
    ready_.wait();
    return 0;
}

void DataQueue::stopQueue()
{
    if (!isRunning())
        return;
    // Drained before the stop request, so that the post of the loop's end cannot be lost.
    ready_.drain();
    stopRequested_ = true;
    stop();
    // Only after the loop's last post may the consumer be forgotten and the chain cleared, since
    // the loop reads both.
    ready_.wait();
    consumer_ = nullptr;
    resetBuffers(true);
}

void DataQueue::run()
{
    // However the loop ends, the queue goes idle and stopQueue learns of it.
    struct LoopEnd {
        DataQueue& queue;
        ~LoopEnd()
        {
            // An exception leaving a destructor would end the process; swallowed here, it also
            // cannot keep the post below from stopQueue, which waits for it.
            try {
                queue.changeState(queue.nopState());
            } catch (...) {
            }
            queue.ready_.post();
        }
    } loopEnd{*this};

    stopRequested_ = false;
    changeState(waitingState());
    ready_.post();
    while (!stopRequested_) {
        // process answers the state to go to, or null to stay. The stop flag is looked at only
        // between two calls.
        if (IfDataQueueState* next = currentState()->process(*this))
            changeState(next);
    }
}

int32_t DataQueue::push(const std::vector<uint8_t>& block)
{
    // Checked on the full size, before the cast below could cut it to 32 bits.
    if (block.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return isRunning() ? kUniInvalidArgument : kUniNotReady;
    return pushRanges({{block.data(), static_cast<uint32_t>(block.size())}});
}

int32_t DataQueue::pushRanges(std::initializer_list<ByteRange> ranges)
{
    if (!isRunning())
        return kUniNotReady;
    uint64_t total = 0;
    for (const ByteRange& range : ranges)
        total += range.length;
    // The total has to fit the int32_t result, and the fill side a 32-bit count: with fillSize()
    // at 4,294,967,000, 295 more bytes pass and 296 are refused.
    if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
        || total > std::numeric_limits<uint32_t>::max() - fillSize())
        return kUniInvalidArgument;
    // The step that can throw comes before the first append, so no part of a block is left in the
    // stream.
    chain_.reserve(total);
    for (const ByteRange& range : ranges) {
        if (range.length != 0)
            chain_.append(range.data, range.length);
    }
    // Published once, after the last range: the queue thread never sees half a block.
    const uint64_t end = chain_.writeEnd();
    published_.store(end, std::memory_order_release);
    // The new bytes go to the send side at once when it has nothing.
    if (isSendBufferEmpty())
        handedOver_.store(end, std::memory_order_release);
    currentState()->notify(*this);
    return static_cast<int32_t>(total);
}

int32_t DataQueue::flush()
{
    if (isFillBufferEmpty())
        return 0;
    // Once the thread has ended nobody takes the send side any more, so the wait must end too.
    while (!isSendBufferEmpty() && isRunning())
        sleepMs(kFlushPollMs);
    // The empty block adds no bytes, but it hands over everything published so far and notifies
    // the state.
    return push({});
}

void DataQueue::reset()
{
    if (!isRunning()) {
        resetBuffers(false);
        return;
    }
    std::lock_guard lock(takeLock_);
    // The queue thread reads on until the mark at its next take; the chain keeps growing
    // behind it, so nothing it still reads is written again.
    skip_ = chain_.writeMark();
    // With both marks at the published end, fill and send side count as empty at once, although
    // taken_ catches up only in skipDropped.
    const uint64_t end = published_.load(std::memory_order_relaxed);
    handedOver_.store(end, std::memory_order_release);
    droppedBefore_.store(end, std::memory_order_release);
    resetCount_.fetch_add(1);
}

bool DataQueue::isRunning() const
{
    const State state = threadState();
    return state == Starting || state == Running;
}

bool DataQueue::isBlocking()
{
    return currentState() == blockingState();
}

uint32_t DataQueue::fillSize()
{
    // With published_ at 500, handedOver_ at 300 and taken_ at 200, 200 bytes wait here and 100 on
    // the send side. taken_ can pass handedOver_, when a take went up to the published end, hence
    // the maximum.
    const uint64_t behind = std::max({handedOver_.load(), taken_.load(std::memory_order_acquire), droppedBefore_.load()});
    const uint64_t published = published_.load(std::memory_order_relaxed);
    return published > behind ? static_cast<uint32_t>(std::min<uint64_t>(published - behind, std::numeric_limits<uint32_t>::max()))
                              : 0;
}

void DataQueue::setBlockingTimeout(uint32_t milliseconds)
{
    // Widened before multiplying: from 4,294,968 ms on, the product exceeds 32 bits.
    blockingState()->setTimeLimitUs(uint64_t{milliseconds} * 1000);
}

uint32_t DataQueue::blockingTimeout()
{
    return static_cast<uint32_t>(blockingState()->timeLimitUs() / 1000);
}

bool DataQueue::isFillBufferEmpty()
{
    return fillSize() == 0;
}

bool DataQueue::isSendBufferEmpty()
{
    return std::max(taken_.load(std::memory_order_acquire), droppedBefore_.load()) >= handedOver_.load();
}

bool DataQueue::isDrained()
{
    const uint64_t taken = std::max(taken_.load(std::memory_order_acquire), droppedBefore_.load());
    // A taken unit may still be on its way to the consumer, so the positions alone do not suffice.
    return taken >= published_.load() && !unitOpen_.load(std::memory_order_acquire);
}

bool DataQueue::hasBytesToTake()
{
    return published_.load(std::memory_order_acquire) > std::max(taken_.load(std::memory_order_relaxed), droppedBefore_.load());
}

void DataQueue::skipDropped()
{
    if (skip_) {
        chain_.skipTo(*skip_);
        taken_.store(skip_->position, std::memory_order_relaxed);
        skip_.reset();
    }
}

void DataQueue::releaseDrained()
{
    std::lock_guard lock(takeLock_);
    skipDropped();
    chain_.recycleBehind();
    chain_.releaseSpare(kDrainedReserveSegments);
}

bool DataQueue::takeUnit()
{
    std::lock_guard lock(takeLock_);
    skipDropped();
    const uint64_t from = taken_.load(std::memory_order_relaxed);
    // Segments are not given back in unitWritten, so peekUnit still reaches the bytes of the open
    // unit that are already written.
    chain_.recycleBehind();
    // From 100 with 300 handed over and 500 published, this unit is 100 to 300; if nothing more is
    // handed over, the next is 300 to 500.
    const uint64_t handed = handedOver_.load(std::memory_order_acquire);
    // Bytes pushed while the send side was busy are not left waiting for a later push.
    const uint64_t end = handed > from ? handed : published_.load(std::memory_order_acquire);
    if (end <= from)
        return false;
    unitStart_ = from;
    unitEnd_ = end;
    unitResetCount_ = resetCount_.load();
    // Stored before the release of taken_, so that isDrained, which loads taken_ with acquire,
    // cannot find the bytes taken and the unit not yet open.
    unitOpen_.store(true, std::memory_order_relaxed);
    taken_.store(end, std::memory_order_release);
    return true;
}

ByteSegmentChain::Run DataQueue::unitBytes()
{
    return chain_.readable(unitEnd_);
}

void DataQueue::unitWritten(uint32_t count)
{
    chain_.advanceRead(count);
}

void DataQueue::endUnitAt(uint64_t position)
{
    unitEnd_ = std::clamp(position, chain_.readPosition(), unitEnd_);
}

bool DataQueue::peekUnit(uint64_t position, void* out, uint32_t count) const
{
    if (position < unitStart_ || position + count > unitEnd_)
        return false;
    return chain_.peek(position, out, count);
}

void DataQueue::finishUnit()
{
    unitOpen_.store(false, std::memory_order_release);
}

void DataQueue::resetBuffers(bool resetStates)
{
    {
        std::lock_guard lock(takeLock_);
        chain_.clear();
        skip_.reset();
        published_ = 0;
        handedOver_ = 0;
        droppedBefore_ = 0;
        taken_ = 0;
        unitOpen_ = false;
        unitStart_ = unitEnd_ = 0;
        // resetCount_ keeps counting across runs; copying it makes resetSinceTake answer false.
        unitResetCount_ = resetCount_.load();
    }
    if (resetStates) {
        nopState()->reset(*this);
        transferringState()->reset(*this);
        blockingState()->reset(*this);
        blockingTimeoutReachedState()->reset(*this);
        waitingState()->reset(*this);
    }
}

void DataQueue::changeState(IfDataQueueState* state)
{
    IfDataQueueState* current = currentState();
    unilogger_DATA_QUEUE().log(Level::DEBUG, "changeState from {} to {}", current->name(), state->name());
    // Both hooks run before currentState_ changes, so within them currentState() is still the
    // state being left.
    current->onExit(*this);
    state->onEnter(*this);
    currentState_ = state;
}

DQNopState* DataQueue::nopState()
{
    return announced("nopState", nop_);
}

DQTransferringState* DataQueue::transferringState()
{
    return announced("transferringState", transferring_);
}

DQBlockingState* DataQueue::blockingState()
{
    return announced("blockingState", blocking_);
}

DQBockingTimeoutReachedState* DataQueue::blockingTimeoutReachedState()
{
    return announced("blockingTimeoutReachedState", timeout_);
}

DQWaitingState* DataQueue::waitingState()
{
    return announced("waitingState", waiting_);
}

void DataQueue::replaceTransferringState(std::unique_ptr<DQTransferringState> state)
{
    // A running loop may be inside the old state, which the assignment destroys. A null state is
    // ignored, so transferring_ is never emptied here.
    if (!isRunning() && state)
        transferring_ = std::move(state);
}

} // namespace uni
