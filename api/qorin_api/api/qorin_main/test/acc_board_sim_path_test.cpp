// The simulated 73XX accelerometer board of the default configuration, driven as a client does
// through the exported interface: an IEPE channel configured and updated, then read back in its
// front-end chips, in the board's registers, as settings and as acquired samples.

#include "acquired_samples.h"
#include "front_end_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/board_init_73xx_acc.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace acc_board_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateResCmr = 1072;
constexpr int kTargetIndexAll = 100000;
constexpr int kSampleRate = 1000;

class AccBoardSimulated : public driver_test::FrontEndBoardClient {
protected:
    AccBoardSimulated() : FrontEndBoardClient(TAT_73XX_ACC, "AI2") {}

    // The TCA6424 behind multiplexer port `port` on channel word 0x40000: its three output ports.
    uint32_t readBaseTca6424(int port) const { return readChip(0x40000, port, 0x44, 0x84, 3); }
};

TEST_F(AccBoardSimulated, AnIepeChannelReachesTheFrontEndTheRegistersAndTheSamples)
{
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(boards_73xx_acc::initQorin_73xx_ACC(board_), ERR_NONE) << "as the board's initialisation runs it";
    EXPECT_EQ(readBaseTca6424(1) & 0xFFFFFF, 0x100080u) << "channel 2's relays at rest";

    EXPECT_EQ(set("Used", "True"), ERR_NONE);
    EXPECT_EQ(set("Mode", "IEPE"), ERR_NONE);
    EXPECT_EQ(set("InputType", "Input"), ERR_NONE);
    EXPECT_EQ(set("Excitation", "4 mA"), ERR_NONE);
    EXPECT_EQ(set("iirfilter_val", "100"), ERR_NONE);
    EXPECT_EQ(set("iirfilter_type", "Bessel"), ERR_NONE);
    EXPECT_EQ(set("iirfilter_order", "4"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);

    const uint32_t tca6424 = readBaseTca6424(1);
    EXPECT_EQ(tca6424 & (1u << 2), 1u << 2) << "in use";
    EXPECT_EQ(tca6424 & (1u << 3), 1u << 3) << "IEPE";
    EXPECT_EQ(tca6424 & (1u << 15), 1u << 15) << "1 MOhm";
    EXPECT_EQ(tca6424 & (1u << 16), 0u) << "the input, not the calibration source";
    EXPECT_EQ((BoardRegisterRead(board_, 1, 0x40C0) >> 4) & 0xF, 8u) << "hardware channel 1 in IEPE mode";

    EXPECT_EQ(get("Mode"), "IEPE");
    EXPECT_EQ(get("iirfilter_delay"), std::to_string(static_cast<int>(besselFilterDelayNs(4, 100.0) + 1000.0)));
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateResCmr, kTargetIndexAll), ERR_NONE) << "no routine on this board";

    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdStartAcquisition, 0), ERR_NONE);
    const std::vector<uint32_t> samples =
        driver_test::acquiredSamples(board_, driver_test::sampleOffset(get("scandescriptor_v3"), "AI2"), 32);
    ASSERT_EQ(samples.size(), 32u);
    // Channel 2 of the simulator runs a triangle of 0.5 Hz between +-0.8 of its 24-bit scale,
    // falling from its top at the first scan.
    for (size_t k = 0; k < samples.size(); ++k) {
        const double t = static_cast<double>(k) / kSampleRate;
        const double value = (std::abs(std::fmod(t, 2.0) - 1.0) - 0.5) * 2.0 * 8388607.0 * 0.8;
        EXPECT_EQ(samples[k], static_cast<uint32_t>(static_cast<int32_t>(std::lround(value))) & 0xFFFFFF) << k;
    }
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdStopAcquisition, 0), ERR_NONE);
}

// A channel's linearisation table is loaded into the interpolation table of its hardware
// channel when the update carries the channel's settings to the board.
TEST_F(AccBoardSimulated, ALinearisationTableReachesTheInterpolationRegisters)
{
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(set("Used", "True"), ERR_NONE);
    EXPECT_EQ(set("Mode", "Voltage"), ERR_NONE);
    QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(board_);
    lintable_t table;
    // A straight line over the channel's -10..10 V.
    for (int i = 0; i <= 128; ++i) {
        const Scalar volts {static_cast<float>(i) / 128.0F * 20.0F - 10.0F, 0x10000};
        table.points.push_back({volts, volts});
    }
    qorinBoard.setLinearisationTable(2, table);
    qorinBoard.getDeviceRecord()->m_ai_channels[2].LinearisationTable = 4; // a table of the channel's own
    qorinBoard.getDeviceRecord()->m_ai_update[2].changed = 1;
    BoardRegisterWrite(board_, 1, 0x250, 0);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
    EXPECT_EQ(BoardRegisterRead(board_, 1, 0x250) & 0xFF, 1u << 1) << "channel 2 is hardware channel 1";
    // The last group written: words 120..127 hold the steps 56..63, -1.25 V .. -0.15625 V, in
    // fractions of the full-scale code 0x7FFFFF00.
    EXPECT_EQ(static_cast<int32_t>(BoardRegisterRead(board_, 1, 0x254)), -268435424);
    EXPECT_EQ(static_cast<int32_t>(BoardRegisterRead(board_, 1, 0x270)), -33554428);
}

} // namespace acc_board_sim_path_test
