/*
 * Calls the CAN and UART channel exports against a fake core and checks three things: the code
 * each one answers, which internal function it reaches, and the line it leaves in the command log.
 * The fixture freezes the clock and sets the level at which result lines are written, so whole
 * lines can be compared as text. Tests steer the core through its result, length and throwing
 * members before a call and inspect its call list afterwards.
 */
#include "qorin_api/api/frame/api_mutex.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/testing/fake_param_core.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace channel_exports_test {

using Call = qn_testing::FakeParamCore::Call;
namespace ulog = uni::log;

// A constant time makes each duration in the log 0ms, whatever the machine's speed.
int frozenClock()
{
    return 500;
}

class ChannelExports : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp(cmdLog, 0, devLog, 0);
        ulog::setLogLevel(ulog::LogCommand);
        // The clock source is process-wide, so the one in force is kept and put back in TearDown
        // for the tests that follow.
        previous_ = uni::setSteadyMsSource(&frozenClock);
    }
    void TearDown() override { uni::setSteadyMsSource(previous_); }
    uni::SteadyMsSource previous_ = nullptr;
    qn_testing::FakeParamCore core;
};

TEST_F(ChannelExports, ReadsAndRetiredReads)
{
    int count = 0;
    EXPECT_EQ(KaLoReadCAN(1, nullptr, 8, &count), WARNING_FUNCTION_DEPRECATED);
    EXPECT_EQ(KaLoReadCANNg(1, nullptr, 8, &count), ERR_NONE);
    core.result = ERR_BOARD_NOT_FOUND;
    EXPECT_EQ(KaLoReadCANEx(1, nullptr, 8, &count), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(KaLoReadCANRawFrame(1), ERR_FUNCTION_DEPRECATED);
    EXPECT_EQ(KaLoReadCANRawFrameEx(1, nullptr, 3), ERR_FUNCTION_DEPRECATED);
    // Only the first three reads reach the core; the two raw frame reads are answered by the
    // export itself, yet they still write result lines, which makes five.
    EXPECT_EQ(core.calls().size(), 3u);
    const auto lines = log_test::messages(cmdLog);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], " (d:     0ms), -,      KaLoReadCAN, BoardId01, ERR_NONE (0)\r"); // the internal result
    EXPECT_EQ(lines[3], " (d:     0ms), E, KaLoReadCANRawFrame, BoardId01, ERR_FUNCTION_DEPRECATED (100017)\r");
}

TEST_F(ChannelExports, ChannelExportsDoNotTakeTheApiMutex)
{
    // Held across both calls: an export that waited for this mutex would not come back to reach
    // the unlock.
    qorin::apiMutex().lock();
    int count = 0;
    EXPECT_EQ(KaLoStartCAN(0, -1), ERR_NONE);
    EXPECT_EQ(KaLoWriteDmaUart(0, nullptr, 2, &count), ERR_NONE);
    qorin::apiMutex().unlock();
    EXPECT_EQ(core.calls(), (std::vector<Call>{{"InternalStartCAN", {0, -1}, {}}, {"InternalWriteDmaUart", {0, 0, 2}, {}}}));
}

TEST_F(ChannelExports, UartExceptionsAndTheReadLine)
{
    // The read line shows the count delivered over the count asked for, here 3 / 10.
    core.length = 3;
    int count = 0;
    EXPECT_EQ(KaLoReadDmaUart(2, nullptr, 10, &count), ERR_NONE);
    core.throwing = true;
    EXPECT_EQ(KaLoOpenDmaUart(2), ERR_INTERNAL_EXCEPTION);   // no result line
    EXPECT_EQ(KaLoWriteDmaUart(2, nullptr, 1, &count), ERR_INTERNAL_EXCEPTION); // one
    EXPECT_EQ(KaLoOpenCAN(2), ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(log_test::messages(cmdLog),
              (std::vector<std::string>{" (d:     0ms), -,  KaLoReadDmaUart, 3 / 10, , , ERR_NONE (0)",
                                        " (d:     0ms), E, KaLoWriteDmaUart, BoardId02, ERR_INTERNAL_EXCEPTION (100019)\r",
                                        " (d:     0ms), E,      KaLoOpenCAN, BoardId02, ERR_INTERNAL_EXCEPTION (100019)\r"}));
}

} // namespace channel_exports_test
