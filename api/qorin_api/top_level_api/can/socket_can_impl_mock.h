#pragma once

#include "qorin_api/top_level_api/can/if_socket_can_impl.h"

#include <map>
#include <memory>

namespace can {

namespace mock {

struct SocketCANPrivateImpl {
    bool open = false;
    bool started = false;
    std::map<int32_t, bool> channels;
    int32_t capacity = 0;
};

} // namespace mock

// The SocketCAN access of simulated compact-system boards: open, started and per-channel
// flags only; no frame is ever received, and written frames go nowhere. The CAN exports
// serialise its calls.
class SocketCANImplMock : public IfSocketCANImpl {
public:
    // The board number names the board only; the mock keeps nothing of it.
    explicit SocketCANImplMock(int /*board*/) : state_(std::make_shared<mock::SocketCANPrivateImpl>()) {}

    bool isOpen() override { return state_->open; }
    bool open() override;
    bool close() override;
    void resetTransmitBackoff() override {}
    bool isChannelStarted(int32_t channel) override;
    bool startChannel(int32_t channel) override;
    bool stopChannel(int32_t channel) override;
    bool isStarted() override { return state_->started; }
    int32_t readFramesEx(BOARD_CAN_FD_FRAME*, uint32_t, int32_t* count) override { return noFrames(count); }
    int32_t readRawFramesEx(SocketCanRawFrame*, uint32_t, int32_t* count) override { return noFrames(count); }
    int32_t readFramesNg(BOARD_CAN_FD_FRAME_NG*, uint32_t, int32_t* count) override { return noFrames(count); }
    int32_t writeFrame(const BOARD_CAN_FD_FRAME*) override { return 0; }
    void setQueueCapacity(int32_t frames) override { state_->capacity = frames; }
    bool hasQueue() override { return state_->capacity > 0; }
    void releaseQueue() override {}
    void resetTimeReference() override {}
    void loadTimeReference() override {}
    bool hasTimeReference() override { return true; }

private:
    static int32_t noFrames(int32_t* count)
    {
        *count = 0;
        return 0;
    }

    std::shared_ptr<mock::SocketCANPrivateImpl> state_;
};

} // namespace can
