#include "qorinet_api/server/src/data_send_queue.h"

#include "uni/uni_result.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace qorinet_api {

bool DataQueueSocketConsumer::isWritable()
{
    const bool writable = socket_.waitWritable(0, 10000) == 1;
    lastWaitTimedOut_ = !writable && socket_.getDescriptor() != -1;
    return writable;
}

uni::IfDataQueueState* DSQTransferringStateZQ::process(uni::DataQueue& queue)
{
    if (cutRequested_.exchange(false))
        cutAfterCurrentPacket();
    if (remaining_ == 0) {
        if (!queue.hasBytesToTake())
            return queue.waitingState();
        unitLength_ = fetchBlock(queue);
        position_ = 0;
        remaining_ = unitLength_;
        if (remaining_ == 0)
            return nullptr;
    }
    const int32_t written = queue.consumer()->write(staging_.data() + position_, remaining_);
    if (written > 0) {
        const uint32_t taken = std::min(static_cast<uint32_t>(written), remaining_);
        position_ += taken;
        remaining_ -= taken;
    } else if (written != uni::kUniTimeout) {
        // A broken or closed connection fails at once; the data server stops the queue when
        // it notices, until then the same bytes are offered again now and then.
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    }
    return nullptr;
}

void DSQTransferringStateZQ::reset(uni::DataQueue&)
{
    unitLength_ = 0;
    position_ = 0;
    remaining_ = 0;
    cutRequested_ = false;
}

uint32_t DSQTransferringStateZQ::fetchBlock(uni::DataQueue& queue)
{
    uint32_t count = 0;
    {
        std::lock_guard lock(takeLock_);
        // A reset before this take concerned the previous unit only.
        cutRequested_ = false;
        count = queue.takeSendBuffer(staging_, 0);
    }
    if (count == 0)
        return 0;
    const int32_t added = owner_.appendClockInfo(staging_, count);
    return count + static_cast<uint32_t>(std::max(added, 0));
}

void DSQTransferringStateZQ::cutAfterCurrentPacket()
{
    if (remaining_ == 0)
        return;
    uint64_t end = 0;
    while (end < position_) {
        if (end + sizeof(QORINetDataHeader) > unitLength_) {
            end = unitLength_;
            break;
        }
        QORINetDataHeader header;
        std::memcpy(&header, staging_.data() + end, sizeof header);
        end += QORINetBase::dataPacketSize(header.length, header.flags);
    }
    end = std::min<uint64_t>(end, unitLength_);
    remaining_ = end > position_ ? static_cast<uint32_t>(end - position_) : 0;
}

DataSendQueue::DataSendQueue(QORINetIfClockInfoProvider& owner)
{
    auto state = std::make_unique<DSQTransferringStateZQ>(owner);
    sendState_ = state.get();
    replaceTransferringState(std::move(state));
}

DataSendQueue::~DataSendQueue()
{
    // The queue's thread uses the consumer until it ends.
    stopQueue();
}

int32_t DataSendQueue::attachConsumer(std::unique_ptr<uni::IfDataQueueConsumer> consumer)
{
    stopQueue();
    consumer_ = std::move(consumer);
    const int32_t result = startQueue(consumer_.get());
    if (result != 0)
        consumer_.reset();
    return result;
}

int32_t DataSendQueue::pushPacket(const DataPacketDescriptor& packet)
{
    if (!isRunning())
        return uni::kUniNotReady;
    if (packet.secondLength > packet.payloadLength)
        return uni::kUniInvalidArgument;
    const auto* header = reinterpret_cast<const uint8_t*>(&packet.header);
    const uint32_t firstLength = packet.payloadLength - packet.secondLength;
    const uint32_t digestLength = packet.hasDigest ? kDigestSize : 0;
    return pushRanges({{header, sizeof packet.header},
                       {static_cast<const uint8_t*>(packet.payload), firstLength},
                       {static_cast<const uint8_t*>(packet.secondPayload), packet.secondLength},
                       {packet.digest, digestLength}});
}

void DataSendQueue::reset()
{
    std::lock_guard lock(sendState_->takeLock());
    uni::DataQueue::reset();
    sendState_->requestCut();
}

} // namespace qorinet_api
