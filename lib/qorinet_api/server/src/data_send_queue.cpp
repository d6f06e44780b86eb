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
    if (inUnit() && !cut_ && queue.resetSinceTake()) {
        cut_ = true;
        cutAfterCurrentPacket(queue);
    }
    if (!inUnit()) {
        if (!queue.hasBytesToTake())
            return queue.waitingState();
        if (!beginUnit(queue))
            return nullptr;
        cut_ = false;
        onTake_();
    }
    const int32_t written = writePending(queue);
    if (written <= 0 && written != uni::kUniTimeout) {
        // A broken or closed connection fails at once; the data server stops the queue when
        // it notices, until then the same bytes are offered again now and then.
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    }
    return nullptr;
}

uint32_t DSQTransferringStateZQ::fetchTrailer(uni::DataQueue&, uni::ByteStorage& trailer)
{
    return static_cast<uint32_t>(std::max(owner_.appendClockInfo(trailer, 0), 0));
}

void DSQTransferringStateZQ::cutAfterCurrentPacket(uni::DataQueue& queue)
{
    // Units begin with a whole packet, and so does the clock information behind them.
    const auto packetEnd = [](auto readHeader, uint64_t from, uint64_t position, uint64_t limit) {
        uint64_t end = from;
        while (end < position) {
            QORINetDataHeader header;
            if (end + sizeof header > limit || !readHeader(end, header))
                return limit;
            end += QORINetBase::dataPacketSize(header.length, header.flags);
        }
        return std::min(end, limit);
    };
    if (!queue.isUnitWritten()) {
        const uint64_t end = packetEnd([&queue](uint64_t at, QORINetDataHeader& header) {
            return queue.peekUnit(at, &header, sizeof header);
        }, queue.unitStart(), queue.unitPosition(), queue.unitEnd());
        queue.endUnitAt(end);
        cutTrailer(0);
    } else {
        const uni::ByteStorage& clock = trailer();
        const uint64_t end = packetEnd([&clock](uint64_t at, QORINetDataHeader& header) {
            std::memcpy(&header, clock.data() + at, sizeof header);
            return true;
        }, 0, trailerWritten(), clock.size());
        cutTrailer(static_cast<uint32_t>(end));
    }
    finishIfComplete(queue);
}

DataSendQueue::DataSendQueue(QORINetIfClockInfoProvider& owner)
{
    replaceTransferringState(std::make_unique<DSQTransferringStateZQ>(owner, [this] { noteTake(); }));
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

void DataSendQueue::noteTake()
{
    {
        std::lock_guard lock(takeLock_);
        ++takes_;
    }
    taken_.notify_one();
}

bool DataSendQueue::awaitTake(std::chrono::microseconds limit)
{
    std::unique_lock lock(takeLock_);
    const uint64_t before = takes_;
    return taken_.wait_for(lock, limit, [&] { return takes_ != before; });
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

} // namespace qorinet_api
