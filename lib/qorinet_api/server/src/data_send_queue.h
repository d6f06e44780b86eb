#pragma once

// The data servers' send queue: producers copy each packet once into the queue; the queue's
// thread writes each unit it takes straight from there to the client socket, followed by the
// owner's clock information. A reset (the base's: everything queued is dropped) ends a unit
// being written with its current packet.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/server/src/qorinet_clock_info_provider.h"
#include "uni/net/tcp_socket.h"
#include "uni/uni_osal/data_queue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace qorinet_api {

// One name for the packet whose header, payload and digest lie apart.
using DataPacketDescriptor = QORINetDataPacketRef;

// Writes to the client's data socket, which the data server owns and keeps open while the
// queue runs with this consumer.
class DataQueueSocketConsumer : public uni::IfDataQueueConsumer {
public:
    explicit DataQueueSocketConsumer(uni::TCPSocket& socket) : socket_(socket) {}

    bool isReady() override { return socket_.getDescriptor() != -1; }
    int32_t write(const uint8_t* data, uint32_t length) override { return socket_.send(data, length); }
    int32_t writeTwo(const uint8_t* first, uint32_t firstLength, const uint8_t* second, uint32_t secondLength) override
    {
        return socket_.sendSpread(first, firstLength, second, secondLength);
    }
    bool isWritable() override;
    bool writeTimedOut() override { return lastWaitTimedOut_; }

private:
    uni::TCPSocket& socket_;
    bool lastWaitTimedOut_ = false;
};

// Writes each unit (the queued packets plus the owner's clock information) from the queue's
// own storage. A reset asked for mid-unit finishes the packet on the wire and drops the rest,
// so the client never sees part of a packet.
class DSQTransferringStateZQ : public uni::DQTransferringState {
public:
    // Pause before a write that failed outright is tried again.
    static constexpr uint32_t kRetryPauseMs = 10;

    // onTake runs on the queue's thread each time a unit is taken.
    DSQTransferringStateZQ(QORINetIfClockInfoProvider& owner, std::function<void()> onTake)
        : owner_(owner), onTake_(std::move(onTake))
    {
    }

    const char* name() const override { return "DSQTransferringStateZQ"; }
    uni::IfDataQueueState* process(uni::DataQueue& queue) override;
    uint32_t fetchTrailer(uni::DataQueue& queue, uni::ByteStorage& trailer) override;

private:
    // Ends the unit with the packet the write position lies in.
    void cutAfterCurrentPacket(uni::DataQueue& queue);

    QORINetIfClockInfoProvider& owner_;
    std::function<void()> onTake_;
    // Whether the unit in transfer has been cut for a reset already.
    bool cut_ = false;
};

class DataSendQueue : public uni::DataQueue {
public:
    explicit DataSendQueue(QORINetIfClockInfoProvider& owner);
    ~DataSendQueue() override;

    // Takes the consumer; stops a running queue first. 0, -4 without a consumer, -2 when it is
    // not ready; on failure the consumer is destroyed and the queue holds none.
    int32_t attachConsumer(std::unique_ptr<uni::IfDataQueueConsumer> consumer);
    // 12 + payload (+ 32 with digest) bytes appended, -2 while the queue does not run, -5
    // for a second range longer than the payload.
    int32_t pushPacket(const DataPacketDescriptor& packet);
    // Producer: waits until the queue's thread takes its next unit, at most for limit; false
    // when it took none meanwhile.
    bool awaitTake(std::chrono::microseconds limit);

private:
    void noteTake();

    std::unique_ptr<uni::IfDataQueueConsumer> consumer_;
    std::mutex takeLock_;
    std::condition_variable taken_;
    uint64_t takes_ = 0;
};

} // namespace qorinet_api
