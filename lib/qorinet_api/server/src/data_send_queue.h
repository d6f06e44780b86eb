#pragma once

// The data servers' send queue: producers copy each packet once into the queue's filling
// buffer; the queue's thread writes the sending buffer straight to the client socket and
// appends the owner's clock information behind every unit it takes over.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/server/src/qorinet_clock_info_provider.h"
#include "uni/net/tcp_socket.h"
#include "uni/uni_osal/data_queue.h"

#include <atomic>
#include <cstdint>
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

    explicit DSQTransferringStateZQ(QORINetIfClockInfoProvider& owner) : owner_(owner) {}

    const char* name() const override { return "DSQTransferringStateZQ"; }
    uni::IfDataQueueState* process(uni::DataQueue& queue) override;
    void reset(uni::DataQueue& queue) override;
    uint32_t fetchBlock(uni::DataQueue& queue) override;

    // Called with the queue's reset lock held; acted on by the queue's thread.
    void requestCut() { cutRequested_ = true; }
    std::mutex& takeLock() { return takeLock_; }

private:
    // Lowers remaining so that the unit ends with the packet the position lies in.
    void cutAfterCurrentPacket();

    QORINetIfClockInfoProvider& owner_;
    uint32_t unitLength_ = 0;
    uint32_t position_ = 0;
    uint32_t remaining_ = 0;
    std::atomic<bool> cutRequested_{false};
    // Held by a take of the sending buffer and by a reset, so that a reset always knows
    // whether the unit being written is older than it.
    std::mutex takeLock_;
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
    // Drops everything queued; a unit being written ends with its current packet.
    void reset();

private:
    DSQTransferringStateZQ* sendState_;
    std::unique_ptr<uni::IfDataQueueConsumer> consumer_;
};

} // namespace qorinet_api
