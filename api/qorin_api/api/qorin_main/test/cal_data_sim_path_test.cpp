// The catalogue's calibration of a simulated 7324 board reaches channel 3's gain and offset
// registers through the exported linear-scaling command.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdSetCalData = 1074;
constexpr uint32_t kGainRegister3 = 0x11C;
constexpr uint32_t kOffsetRegister3 = 0x118;

TEST(CalDataSimulatedBoard, ChannelThreeGetsTheCataloguesUnityCalibration)
{
    driver_test::DriverEnvironment env;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_LT(boards, 0) << "simulated boards";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    char target[] = "BoardId0/AI3";
    char item[] = "Used";
    char value[] = "True";
    ASSERT_EQ(KaLoSetParamStruct_str(target, item, value), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);

    // The board's AI updater chose channel 3's ±10 V ranges: the hardware range bit's entry and
    // the calibration's.
    const tagBOARD_AI_CHANNEL_PROP& channel = deviceTable().records.at(0).m_ai_channels[3];
    EXPECT_EQ(channel.HWRangeNode0.ID, 1);
    EXPECT_EQ(channel.HWRangeNode1.ID, 2);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdSetCalData, 3), ERR_NONE);
    EXPECT_EQ(BoardRegisterRead(0, 1, kGainRegister3), 0x0007FFFFU);
    EXPECT_EQ(BoardRegisterRead(0, 1, kOffsetRegister3), 0U);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace
