// The board CAN backend over the hardware simulator: a frame written on a loop-back channel
// comes back through the frame ring, and the frames that wait for it never outgrow the ring.
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/top_level_api/can/can_backend_qorin.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace can_backend_sim_loop_test {

class CanBackendOverSimulator : public sim_test::SimDevTest {
protected:
    void SetUp() override
    {
        boards[0].canBackend = &backend;
        boards[0].canDataBackend = &backend;
        boards[0].channelCounts = {{4, 2}};
        setUpSimulatedBoards({TAT_CAN});
        QorinDeviceRecord& r = table.record(0);
        r.m_channel_counts.can = 2;
        r.m_can_channels[1].used = 1;
        r.m_can_channels[1].loopback = 1;
        r.m_can_channels[1].syncCounter = 2;
        r.m_can_channels[1].statusMessages = 1;
    }

    can::CANBackendQorin::BoardLink link()
    {
        can::CANBackendQorin::BoardLink l;
        l.record = [this] { return &table.record(0); };
        l.deviceHandle = [] { return sim_test::handleOf(0); };
        l.registerRead = [this](uint32_t bar, uint32_t offset, uint32_t* value) {
            return system->registerRead(0, bar, offset, *value) == ApiSuccess ? 0 : 1;
        };
        l.sampleCount = [] { return std::optional<int64_t> {0}; };
        return l;
    }

    can::CANBackendQorin backend {false, link()};
};

TEST_F(CanBackendOverSimulator, WrittenFrameComesBackWithItsStatusFrame)
{
    backend.allocateDmaBuffer(16);
    ASSERT_EQ(backend.openChannel(), 0);
    ASSERT_EQ(backend.startChannel(1), 0);

    BOARD_CAN_FRAME frame {};
    frame.channel = 1;
    frame.identifier = 0x1234567;
    frame.extended = 1;
    frame.dataLength = 8;
    for (uint8_t i = 0; i < 8; ++i)
        frame.data[i] = static_cast<uint8_t>(0x10 + i);
    int sent = 0;
    ASSERT_EQ(backend.writeFrames(&frame, 1, &sent), 0);
    ASSERT_EQ(sent, 1);
    EXPECT_TRUE(backend.hasWrittenFrames());

    system->getAcqSystem().start(0);
    boards[0].acqRunning = true;
    table.record(0).m_acq_running = 1;
    nowUs += 500'000;
    std::array<BOARD_CAN_FD_FRAME_NG, 8> out {};
    int count = 0;
    ASSERT_EQ(backend.readFramesNg(out.data(), 8, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].channel, 1);
    EXPECT_EQ(out[0].identifier, 0x1234567u);
    EXPECT_EQ(out[0].extended, 1u);
    EXPECT_EQ(out[0].dataLength, 8u);
    EXPECT_EQ((std::vector<uint8_t>(out[0].data, out[0].data + 8)),
              (std::vector<uint8_t> {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
    EXPECT_EQ(out[1].channel, 1);
    EXPECT_EQ(out[1].identifier, 0xFFFFFFFFu);
    EXPECT_EQ(out[1].data[0], 2);
    EXPECT_FALSE(backend.hasWrittenFrames());

    // The frames are released: the next read finds only the status frame.
    ASSERT_EQ(backend.readFramesNg(out.data(), 8, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(backend.closeChannel(), 0);
}

BOARD_CAN_FRAME frameOnChannel1(uint32_t identifier)
{
    BOARD_CAN_FRAME frame {};
    frame.channel = 1;
    frame.identifier = identifier;
    frame.dataLength = 1;
    return frame;
}

// Written while no acquisition runs, the frames wait for one, as many as the ring holds; the
// others are dropped as a full ring drops them, and the first read says so before it takes a
// frame: the backend's read answers ERR_STATUS_OVERWRITE, as for its board's overwritten ring,
// and the frames kept come with the next. A stop or a close leaves nothing waiting.
TEST_F(CanBackendOverSimulator, FramesWrittenWithoutAcquisitionWaitUpToTheRing)
{
    constexpr uint32_t kRing = 16;
    backend.allocateDmaBuffer(kRing);
    ASSERT_EQ(backend.openChannel(), 0);
    ASSERT_EQ(backend.startChannel(1), 0);
    std::vector<BOARD_CAN_FRAME> frames;
    for (uint32_t id = 0; id < 3 * kRing; ++id)
        frames.push_back(frameOnChannel1(id));
    int sent = 0;
    ASSERT_EQ(backend.writeFrames(frames.data(), static_cast<int>(frames.size()), &sent), 0);
    EXPECT_EQ(sent, static_cast<int>(frames.size())) << "every frame went out";

    system->getAcqSystem().start(0);
    boards[0].acqRunning = true;
    nowUs += 500'000;
    uint32_t index = 0;
    uint32_t count = 0;
    uint32_t overflow = 0;
    ASSERT_EQ(system->readCanFrames(0, index, count, overflow), ApiSuccess);
    EXPECT_EQ(overflow, 1u) << "frames were dropped";
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(system->readCanFrames(0, index, count, overflow), ApiSuccess);
    EXPECT_EQ(overflow, 0u) << "reported once";
    ASSERT_EQ(count, kRing);
    const auto* ring = reinterpret_cast<const can::RawCanFrame*>(system->getBoardSim(0).getStreamBuffer().data());
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(ring[i].hdr >> 18, i) << "the first frames are kept, in order";
    EXPECT_FALSE(backend.hasWrittenFrames());

    table.record(0).m_acq_running = 1;
    ASSERT_EQ(backend.writeFrames(frames.data(), static_cast<int>(frames.size()), &sent), 0);
    nowUs += 500'000;
    std::vector<BOARD_CAN_FD_FRAME_NG> out(2 * kRing);
    int read = -1;
    EXPECT_EQ(backend.readFramesNg(out.data(), static_cast<int>(out.size()), &read), ERR_STATUS_OVERWRITE);
    EXPECT_EQ(read, 0);
    ASSERT_EQ(backend.readFramesNg(out.data(), static_cast<int>(out.size()), &read), 0);
    ASSERT_EQ(read, static_cast<int>(kRing) + 1) << "the frames kept and the status frame";
    EXPECT_EQ(out[kRing - 1].identifier, kRing - 1);
    table.record(0).m_acq_running = 0;

    boards[0].acqRunning = false;
    ASSERT_EQ(backend.writeFrames(frames.data(), 3, &sent), 0);
    EXPECT_TRUE(backend.hasWrittenFrames());
    ASSERT_EQ(backend.stopChannel(1), 0);
    EXPECT_FALSE(backend.hasWrittenFrames());
    ASSERT_EQ(backend.startChannel(1), 0);
    ASSERT_EQ(backend.writeFrames(frames.data(), 3, &sent), 0);
    EXPECT_TRUE(backend.hasWrittenFrames());
    EXPECT_EQ(backend.closeChannel(), 0);
    EXPECT_FALSE(backend.hasWrittenFrames());
}

} // namespace can_backend_sim_loop_test
