#include "uni/uni_osal/data_queue.h"

#include "uni/channel_logger.h"
#include "uni/uni_osal/cache_bypassing_copy.h"
#include "uni/uni_result.h"

#include <cstring>
#include <limits>

UNI_CHANNEL_LOGGER(DATA_QUEUE)

namespace uni {
namespace {

using Level = log::UniLogSeverityLevel;

constexpr size_t kBufferCapacity = 131072;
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
    currentState_ = nopState();
    resetBuffers(false);
}

DataQueue::~DataQueue()
{
    stopQueue();
}

int32_t DataQueue::startQueue(IfDataQueueConsumer* consumer)
{
    if (consumer == nullptr)
        return kUniNullArgument;
    if (!consumer->isReady())
        return kUniNotReady;
    stopQueue();
    consumer_ = consumer;
    resetBuffers(true);
    ready_.drain();
    start();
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
        if (IfDataQueueState* next = currentState()->process(*this))
            changeState(next);
    }
}

int32_t DataQueue::push(const std::vector<uint8_t>& block)
{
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
    if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return kUniInvalidArgument;
    const auto length = static_cast<uint32_t>(total);
    BufferRecord* fill = nullptr;
    {
        std::lock_guard lock(bufferLock_);
        fill = &fillRecord();
        if (length > std::numeric_limits<uint32_t>::max() - fill->used)
            return kUniInvalidArgument;
        appending_ = true;
    }
    for (const ByteRange& range : ranges)
        appendToBuffer(*fill, range.length, range.data);
    {
        std::lock_guard lock(bufferLock_);
        appending_ = false;
        fill->empty = fill->used == 0;
        // The new bytes go to the send side at once when it has nothing.
        if (sendRecord().empty)
            fillIndex_ = 1 - fillIndex_;
    }
    currentState()->notify(*this);
    return static_cast<int32_t>(length);
}

int32_t DataQueue::flush()
{
    if (isFillBufferEmpty())
        return 0;
    while (!isSendBufferEmpty() && isRunning())
        sleepMs(kFlushPollMs);
    return push({});
}

void DataQueue::reset()
{
    resetBuffers(false);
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
    std::lock_guard lock(bufferLock_);
    return fillRecord().used;
}

void DataQueue::setBlockingTimeout(uint32_t milliseconds)
{
    blockingState()->setTimeLimitUs(uint64_t{milliseconds} * 1000);
}

uint32_t DataQueue::blockingTimeout()
{
    return static_cast<uint32_t>(blockingState()->timeLimitUs() / 1000);
}

DataQueue::BufferRecord& DataQueue::fillBuffer()
{
    return fillRecord();
}

DataQueue::BufferRecord& DataQueue::sendBuffer()
{
    return sendRecord();
}

bool DataQueue::isFillBufferEmpty()
{
    return fillBuffer().empty;
}

bool DataQueue::isSendBufferEmpty()
{
    return sendBuffer().empty;
}

bool DataQueue::isAnyBufferEmpty()
{
    return isFillBufferEmpty() || isSendBufferEmpty();
}

bool DataQueue::hasBytesToTake()
{
    return !sendRecord().empty || (!fillRecord().empty && !appending_);
}

void DataQueue::swapBuffers()
{
    std::lock_guard lock(bufferLock_);
    fillIndex_ = 1 - fillIndex_;
}

void DataQueue::appendToBuffer(BufferRecord& buffer, uint32_t length, const uint8_t* bytes)
{
    if (length == 0)
        return;
    const size_t end = size_t{buffer.used} + length;
    if (buffer.data.size() < end)
        buffer.data.resize(end);
    // The queue thread reads these bytes later, on another core as likely as not.
    copyBypassingCache(buffer.data.data() + buffer.used, bytes, length);
    buffer.used += length;
}

uint32_t DataQueue::takeSendBuffer(ByteStorage& destination, uint32_t offset)
{
    std::lock_guard lock(bufferLock_);
    // Bytes pushed while the send side was still busy are not left waiting for a later push.
    if (sendRecord().empty && !fillRecord().empty && !appending_)
        fillIndex_ = 1 - fillIndex_;
    BufferRecord& send = sendRecord();
    const uint32_t count = send.used;
    if (offset == 0 && count != 0) {
        // Exchanging the storage hands the bytes over without copying them under the lock;
        // the destination's old storage becomes the buffer's, to be filled again.
        destination.swap(send.data);
    } else {
        if (destination.size() < size_t{offset} + count)
            destination.resize(size_t{offset} + count);
        if (count != 0)
            std::memcpy(destination.data() + offset, send.data.data(), count);
    }
    send.used = 0;
    send.empty = true;
    return count;
}

void DataQueue::resetBuffers(bool resetStates)
{
    {
        std::lock_guard lock(bufferLock_);
        for (BufferRecord& buffer : buffers_) {
            buffer.data.clear();
            buffer.data.reserve(kBufferCapacity);
            buffer.used = 0;
            buffer.empty = true;
        }
        fillIndex_ = 0;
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
    if (!isRunning() && state)
        transferring_ = std::move(state);
}

} // namespace uni
