#pragma once

#include "qorin_api/top_level_api/can/if_socket_can_impl.h"
#include "qorin_api/top_level_api/can/socket_can_private_impl.h"

#include <memory>

namespace can {

// The SocketCAN access of a compact-system board: every operation goes to its worker.
// Destruction closes first.
class SocketCANImpl : public IfSocketCANImpl {
public:
    // On the kernel, with the acquisition start time of the board in the board table. Throws
    // std::runtime_error "Singleton not instantiated" without the simulator.
    explicit SocketCANImpl(int board);
    SocketCANImpl(int board, SocketCanServices services);
    ~SocketCANImpl() override;
    SocketCANImpl(const SocketCANImpl&) = delete;
    SocketCANImpl& operator=(const SocketCANImpl&) = delete;

    bool isOpen() override { return worker_->isOpen(); }
    bool open() override { return worker_->open(); }
    bool close() override { return worker_->close(); }
    void resetTransmitBackoff() override { worker_->resetTransmitBackoff(); }
    bool isChannelStarted(int32_t channel) override { return worker_->isChannelStarted(channel); }
    bool startChannel(int32_t channel) override { return worker_->startChannel(channel); }
    bool stopChannel(int32_t channel) override { return worker_->stopChannel(channel); }
    bool isStarted() override { return worker_->isStarted(); }
    int32_t readFramesEx(BOARD_CAN_FD_FRAME* frames, uint32_t capacity, int32_t* count) override
    {
        return worker_->readFramesEx(frames, capacity, count);
    }
    int32_t readRawFramesEx(SocketCanRawFrame* frames, uint32_t capacity, int32_t* count) override
    {
        return worker_->readRawFramesEx(frames, capacity, count);
    }
    int32_t readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, uint32_t capacity, int32_t* count) override
    {
        return worker_->readFramesNg(frames, capacity, count);
    }
    int32_t writeFrame(const BOARD_CAN_FD_FRAME* frame) override { return worker_->writeFrame(*frame); }
    void setQueueCapacity(int32_t frames) override { worker_->setQueueCapacity(frames); }
    bool hasQueue() override { return worker_->hasQueue(); }
    void releaseQueue() override { worker_->releaseQueue(); }
    void resetTimeReference() override { worker_->resetTimeReference(); }
    void loadTimeReference() override { worker_->loadTimeReference(); }
    bool hasTimeReference() override { return worker_->hasTimeReference(); }

private:
    std::shared_ptr<SocketCANPrivateImpl> worker_;
};

} // namespace can
