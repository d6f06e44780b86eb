// The CAN check of the default configuration's simulated CAN board, as a client runs it.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace can_check_sim_path {

constexpr int kCmdOpenBoard = 1;

// Takes the strings by value because the exported function is given writable character pointers;
// it works on these copies and not on the caller's text.
int setText(std::string target, std::string item, std::string value)
{
    return KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

std::string getText(const std::string& target, const char* item, int expected = ERR_NONE)
{
    // 65536 characters, all zero at first, so an answer that writes nothing reads as an empty
    // string.
    std::vector<char> buffer(1 << 16);
    EXPECT_EQ(KaLoGetParamStruct_str(target.c_str(), item, buffer.data(), static_cast<uint32_t>(buffer.size())),
              expected)
        << target << " " << item;
    return buffer.data();
}

class CanCheckSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        // The count is negative for simulated boards, so -3 means boards 0 to 2. The search ends
        // at the first board of the model.
        for (int n = 0; n < -boards && board < 0; ++n)
            if (getText("BoardId" + std::to_string(n), "basemodel") == "2000018")
                board = n;
        ASSERT_GE(board, 0) << "the default configuration's CAN board";
        ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE);
    }
    // gtest runs this even when SetUp stopped at a failed assertion, so the driver is shut down
    // then too.
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    std::string target() const { return "BoardId" + std::to_string(board); }

    driver_test::DriverEnvironment env;
    // Stays -1 until SetUp has found the board.
    int board = -1;
};

// Each of the four channels in loop-back gets frames back: one passed sequence per channel.
TEST_F(CanCheckSimulatedBoard, LoopbackOfEveryChannelPasses)
{
    // Writing the item runs the check; reading the same item afterwards fetches its report.
    EXPECT_EQ(setText(target(), "cancheck", ""), ERR_NONE);
    const std::string report = getText(target(), "cancheck");
    EXPECT_NE(report.find("<BaseBoard Passed=\"True\"><Check Target=\"Base\" Type=\"CANCheck\" Test=\"CANCheck\" "
                          "Passed=\"True\">"),
              std::string::npos)
        << report;
    // The text is matched exactly, so channel 2 must appear as entry ID2 with CAN2 and as passed.
    for (int channel = 0; channel < 4; ++channel) {
        const std::string entry = "<ID" + std::to_string(channel) + " Test=\"CAN loopback\" Channel=\"CAN" +
                                  std::to_string(channel) + "\" Passed=\"True\" />";
        EXPECT_NE(report.find(entry), std::string::npos) << entry << "\n" << report;
    }
}

} // namespace can_check_sim_path
