// A client's road to the timing commands of a simulated 7324 dLV board, whose document names
// no timing updater (the legacy one) and no timing property.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace timing_public_path {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAcqTiming = 30;
constexpr int kCmdTimingState = 31;
constexpr int kCmdTimingTime = 52;

TEST(TimingPublicPath, LegacyUpdaterOnASimulatedBoardWithoutTiming)
{
    driver_test::DriverEnvironment env;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_LT(boards, 0) << "simulated boards";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);

    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAcqTiming, 0), ERR_NONE) << "the defaults reach the hardware";
    int state = 0;
    EXPECT_EQ(KaLoGetParam_i32(0, kCmdTimingState, &state), WARNING_TIMINGSTATE_NOTIMINGMODE);
    EXPECT_EQ(state, 0xFFFF);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdTimingState, 0), WARNING_TIMINGSTATE_NOTIMINGMODE);
    int unused = 0;
    EXPECT_EQ(KaLoGetParam_i32(0, kCmdTimingTime, &unused), WARNING_TIMINGSTATE_NOTIMINGMODE)
        << "not in the Timing operation mode";
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace timing_public_path
