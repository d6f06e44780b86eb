// The CAN-FD backend's two meeting points with other threads: the acquisition start and stop
// reset the time reference while a read converts frames, and the simulator queues written
// frames up to the ring's size and takes them beside the CAN calls.
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/steady_can_fd_driver.h"
#include "qorin_api/top_level_api/can/can_backend_qorin_fd.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace can_fd_threads_test {

using can::qorin_can_fd::CanFdRawFrame;

constexpr uint32_t kRingFrames = 32;

TEST(CanFdBackendThreads, ReadsBesideReferenceResetsAndTheSimulatorsQueue)
{
    const int previousMode = DevGetBackendMode();
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    qn_testing::SteadyCanFdDriver driver(kRingFrames);
    QorinDeviceRecord record;
    record.m_canfd_channels[0].used = 1;
    record.m_canfd_channels[0].statusMessages = 1;
    can::CANBackendQorinFD backend({[&record] { return &record; }, [] { return reinterpret_cast<void*>(1); }, 0});
    backend.allocateDmaBuffer(kRingFrames);
    ASSERT_EQ(backend.openChannel(), 0);
    ASSERT_EQ(backend.startChannel(0), 0);
    const CanFdRawFrame frame = can::qorin_can_fd::encodeCanFdRawFrameAt({}, 2.0);
    auto* ring = reinterpret_cast<CanFdRawFrame*>(backend.impl().receiveRing().data());
    for (uint32_t i = 0; i < kRingFrames; ++i)
        ring[i] = frame;

    std::atomic<bool> stop {false};
    std::thread acquisition([&] {
        while (!stop.load()) {
            backend.resetTimeReference();
            backend.loadTimeReference();
        }
    });
    // Two frames queued for every one taken: the queue fills to the ring's size and stays there.
    // The simulator runs on until it has seen the full queue refuse a frame, however the threads
    // are scheduled.
    std::atomic<bool> dropped {false};
    std::thread simulator([&] {
        std::array<uint8_t, 80> record80 {};
        while (!stop.load() || !dropped.load()) {
            backend.queueWrittenFrame(reinterpret_cast<const uint8_t*>(&frame));
            if (!backend.queueWrittenFrame(reinterpret_cast<const uint8_t*>(&frame)))
                dropped = true;
            backend.hasWrittenFrames();
            backend.takeWrittenFrame(record80.data(), 3.0);
        }
    });
    std::vector<BOARD_CAN_FD_FRAME_NG> out(kRingFrames + 8);
    for (int i = 0; i < 300; ++i) {
        int count = 0;
        ASSERT_EQ(backend.readFramesNg(out.data(), static_cast<int>(out.size()), &count), 0);
        EXPECT_EQ(count, static_cast<int>(kRingFrames) + 2) << "every frame and the channel's status pair";
    }
    stop = true;
    acquisition.join();
    simulator.join();
    EXPECT_TRUE(dropped.load()) << "the ring's worth waited";
    DevSetBackendMode(previousMode);
}

} // namespace can_fd_threads_test
