#pragma once

// The SocketCAN access of board 0 on the fake kernel, in backend mode 2 with the link control's
// kernel side recorded, and an acquisition start time the test sets.

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_socket_can_os.h"
#include "qorin_api/top_level_api/can/socket_can_impl.h"

#include <gtest/gtest.h>

#include <linux/can.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace socket_can_test {

inline canfd_frame frameOf(canid_t id, uint8_t length, uint8_t flags = 0)
{
    canfd_frame frame {};
    frame.can_id = id;
    frame.len = length;
    frame.flags = flags;
    for (uint8_t i = 0; i < length && i < CANFD_MAX_DLEN; ++i)
        frame.data[i] = static_cast<uint8_t>(0xA0 + i);
    return frame;
}

class SocketCanAccessTest : public ::testing::Test {
protected:
    SocketCanAccessTest() : previousMode_(DevGetBackendMode())
    {
        sim::QorinSystemSim::CreateInstance();
        DevSetBackendMode(DEV_BACKEND_TIRVO);
        access = std::make_unique<can::SocketCANImpl>(0, can::SocketCanServices {os, [this] { return start(); }});
    }
    ~SocketCanAccessTest() override
    {
        access.reset();
        DevSetBackendMode(previousMode_);
        sim::QorinSystemSim::DestroyInstance();
    }

    can::socket_can::FrameTime start() const { return {startSeconds.load(), startMicroseconds.load()}; }

    // A started channel with room for `capacity` frames and the acquisition started at 100 s.
    void startReceiving(int channel, int capacity = 16)
    {
        startSeconds = 100;
        access->setQueueCapacity(capacity);
        ASSERT_TRUE(access->open());
        ASSERT_TRUE(access->startChannel(channel));
    }

    // Reads until `frames` frames came (the receive thread queues them on its own time); the
    // first result other than 0 lands in `result`.
    std::vector<BOARD_CAN_FD_FRAME_NG> readNg(size_t frames, int32_t* result = nullptr)
    {
        std::vector<BOARD_CAN_FD_FRAME_NG> got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (got.size() < frames && std::chrono::steady_clock::now() < deadline) {
            BOARD_CAN_FD_FRAME_NG out[8];
            int32_t count = 0;
            const int32_t read = access->readFramesNg(out, 8, &count);
            if (result != nullptr && read != 0)
                *result = read;
            got.insert(got.end(), out, out + count);
            if (count == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return got;
    }

    // Until the receive thread has taken `frames` frames off its sockets and dealt with them:
    // it waits again after the last.
    void waitForReceptions(int frames)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (os->receptions.load() < frames && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int waits = os->epollWaits.load();
        while (os->epollWaits.load() == waits && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::shared_ptr<qn_testing::FakeSocketCanOs> os = std::make_shared<qn_testing::FakeSocketCanOs>();
    qn_testing::FakeCanNetlink netlink;
    std::atomic<int64_t> startSeconds {0};
    std::atomic<int64_t> startMicroseconds {0};
    std::unique_ptr<can::SocketCANImpl> access;

private:
    int previousMode_;
};

} // namespace socket_can_test
