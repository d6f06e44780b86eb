// The simulated 86XX board of the default configuration, driven as a client does through the
// exported interface: its counter on AI1's comparator selects that input and counts in the
// acquired scans; an IEPE channel's mode field follows its update.

#include "acquired_samples.h"
#include "front_end_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateParamAi = 23;
constexpr int kCmdUpdateParamCnt = 24;
constexpr uint32_t kCounterSelect = 0x4000; // BAR 1, counter 0: input A in bits 16-23
constexpr uint32_t kModeBits = 0x40C0;

class LvAccBoardSimulated : public driver_test::FrontEndBoardClient {
protected:
    LvAccBoardSimulated() : FrontEndBoardClient(TAT_86XX_LV_ACC, "CNT0") {}
    std::string ai(int channel) const { return "BoardId" + std::to_string(board_) + "/AI" + std::to_string(channel); }
};

TEST_F(LvAccBoardSimulated, CounterOnTheAnalogComparatorSelectsItAndCounts)
{
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(set("countermode", "Events"), ERR_NONE);
    EXPECT_EQ(set("source_a", "Input_AI1"), ERR_NONE);
    EXPECT_EQ(set("used", "True"), ERR_NONE);
    EXPECT_EQ(set("source_a", "DI1"), ERROR_CNT_SOURCEA_NOT_VALID) << "not among the board's sources";
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamCnt, 0), ERR_NONE);
    EXPECT_EQ((BoardRegisterRead(board_, 1, kCounterSelect) >> 16) & 0xFF, 0x80u) << "Input_AI1, not inverted";

    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdStartAcquisition, 0), ERR_NONE);
    const std::string scan = get("scandescriptor_v3");
    const std::vector<uint32_t> counts = driver_test::acquiredSamples(board_, driver_test::sampleOffset(scan, "CNT0"), 16);
    ASSERT_EQ(counts.size(), 16u) << scan;
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_GE(counts[i], counts[i - 1]) << i;
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdStopAcquisition, 0), ERR_NONE);
}

TEST_F(LvAccBoardSimulated, ModeFieldsFollowTheChannelsModes)
{
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(set("Mode", "IEPE", ai(0)), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAi, 0), ERR_NONE);
    const uint32_t fields = BoardRegisterRead(board_, 1, kModeBits);
    EXPECT_EQ(fields & 0xF, 0x8u) << "AI0 IEPE";
    EXPECT_EQ((fields >> 4) & 0xF, 0x4u) << "AI1 Voltage";
}

} // namespace
