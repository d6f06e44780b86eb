// The CAN-FD backend over the hardware simulator's CAN-FD board: its cores start, its
// transceivers and clocks read back, and a frame sent on a self-acknowledged channel comes back
// through the receive ring with the channel's status pair.
#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/top_level_api/can/can_backend_qorin_fd.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace can_backend_qorin_fd_sim_test {

// Puts the real backend on simulated board 0, with channel 1 set up to acknowledge its own frames
// and to report status.
class CanFdBackendOverSimulator : public sim_test::SimDevTest {
protected:
    void SetUp() override
    {
        boards[0].canBackend = &backend;
        boards[0].canDataBackend = &backend;
        boards[0].channelCounts = {{5, 4}};
        setUpSimulatedBoards({TAT_CAN_FD});
        table.record(0).m_channel_counts.canfd = 4;
        QorinCanFdChannelProps& p = table.record(0).m_canfd_channels[1];
        p.used = 1;
        p.txAcknowledge = 1;
        p.statusMessages = 1;
        // Both rates follow from the 120 MHz base clock: 120 MHz / (12 * 20) is 500 kbit/s and 120
        // MHz / (3 * 20) is 2 Mbit/s. The 20 is 1 + 13 + 6, with the sample point at 14 / 20 =
        // 0.7.
        p.bitTiming = {0.7F, 12, 20, 13, 6};
        p.bitTimingHigh = {0.7F, 3, 20, 13, 6};
    }

    // The record and the handle are fetched through functions when needed, because the backend is
    // constructed before SetUp has prepared the board.
    can::CANBackendQorinFD backend {{[this] { return &table.record(0); }, [] { return sim_test::handleOf(0); }, 0}};
};

TEST_F(CanFdBackendOverSimulator, TransceiversAndClocksOfTheSimulatedBoard)
{
    for (int channel = 0; channel < 4; ++channel) {
        std::string text;
        EXPECT_EQ(backend.getTransceiverInfo(channel, &text), 0);
        EXPECT_EQ(text, "TCAN1469");
        EXPECT_EQ(backend.getBaseClock(channel), 120e6);
    }
    EXPECT_EQ(backend.getAchievableBaudRate(500000, 0, 1)->baudRate, 500000U);
    EXPECT_EQ(backend.getAchievableBaudRate(2000000, 1, 1)->baudRate, 2000000U);
}

// The order matters: the receive ring has to exist before the open, and the acquisition has to run
// before the write, which otherwise sends nothing.
TEST_F(CanFdBackendOverSimulator, FdFrameSentComesBackWithItsStatusPair)
{
    backend.allocateDmaBuffer(64);
    ASSERT_EQ(backend.openChannel(), 0);
    ASSERT_EQ(backend.startChannel(1), 0);

    system->getAcqSystem().start(0);
    boards[0].acqRunning = true;
    setAcqRunning(table.record(0), true);
    BOARD_CAN_FD_FRAME frame {};
    frame.channel = 1;
    frame.identifier = 0x321;
    // 13 is no CAN FD length, so the frame travels with 16 bytes. Byte 12, 0x40 + 12 = 0x4C, is
    // the last one sent, and byte 13 is the first of the padding.
    frame.dataLength = 13;
    frame.flags = 2;
    for (uint8_t i = 0; i < 13; ++i)
        frame.data[i] = static_cast<uint8_t>(0x40 + i);
    int sent = 0;
    ASSERT_EQ(backend.writeFramesEx(&frame, 1, &sent), 0);
    ASSERT_EQ(sent, 1);
    EXPECT_TRUE(backend.hasWrittenFrames()) << "the simulator echoes a self-acknowledged channel";

    nowUs += 500'000;
    std::array<BOARD_CAN_FD_FRAME_NG, 16> out {};
    int count = 0;
    ASSERT_EQ(backend.readFramesNg(out.data(), 16, &count), 0);
    // One echoed frame and the two status records of channel 1.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(out[0].source, 1);
    EXPECT_EQ(out[0].channel, 1);
    EXPECT_EQ(out[0].identifier, 0x321U);
    EXPECT_EQ(out[0].flags, 2U);
    EXPECT_EQ(out[0].dataLength, 16U);
    EXPECT_EQ(out[0].data[12], 0x4C);
    EXPECT_EQ(out[0].data[13], 0) << "padded";
    EXPECT_EQ(out[1].data[0], 1) << "bus fault";
    EXPECT_EQ(out[2].data[0], 2) << "error counter";

    EXPECT_EQ(backend.stopChannel(1), 0);
    EXPECT_EQ(backend.closeChannel(), 0);
}

} // namespace can_backend_qorin_fd_sim_test
