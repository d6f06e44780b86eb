/*
 * Drives the CAN functions of the bus API on board 0 and compares their result codes with the
 * calls that a fake CAN backend records. A test steers the fake through fields such as open,
 * started, failing and ringCapacity, and shapes the board through the channel counts and used
 * flags of its record. Frames take the path open, start, write, loop-back into the ring, read,
 * free; reading advances through the ring, while freeing is what empties it. Tests that alter the
 * device table or the board manager put them back themselves.
 */
#include "qorin_api/top_level_api/chips/bus_api/api_main_can.h"

#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace api_main_can_test {

using Record = qn_testing::FakeCANBackend::Record;

class ApiMainCan : public ::testing::Test {
protected:
    // n frames through the loop-back of the started backend.
    void loopBack(int n)
    {
        // The identifiers count up from 0x100, so a frame read back shows its place in the
        // sequence: the second one carries 0x101.
        std::vector<BOARD_CAN_FRAME> frames(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            frames[static_cast<size_t>(i)].identifier = 0x100 + static_cast<uint32_t>(i);
        // Starting at -1 makes a write that leaves the counter untouched fail the comparison, even
        // for n = 0.
        int sent = -1;
        // A fatal assertion leaves only this helper; the calling test carries on after it.
        ASSERT_EQ(InternalWriteCAN(0, frames.data(), n, &sent), ERR_NONE);
        ASSERT_EQ(sent, n);
    }

    // Declared before the board fixture, so logging is set up first and torn down last.
    log_test::LogEnvironment environment;
    qn_testing::BusBoardFixture fx;
};

TEST_F(ApiMainCan, EveryFunctionChecksTheBoardFirst)
{
    int count = 7;
    BOARD_CAN_FRAME frame;
    // The lambdas capture count and frame by reference, so resetting count in the loop below
    // reaches the next call.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"open", [] { return InternalOpenCAN(0); }},
        {"close", [] { return InternalCloseCAN(0); }},
        {"start", [] { return InternalStartCAN(0, -1); }},
        {"stop", [] { return InternalStopCAN(0, -1); }},
        {"read", [&] { return InternalReadCANNg(0, reinterpret_cast<PBOARD_CAN_FD_FRAME_NG>(&frame), 1, &count); }},
        {"write", [&] { return InternalWriteCAN(0, &frame, 1, &count); }},
        {"errors", [&] { return InternalErrorCntCAN(0, 0, &count); }},
        {"free", [] { return InternalFreeFramesCAN(0, 1); }},
    };
    // Each row spoils one thing about the board, and all eight calls must then return the same
    // code.
    const struct {
        const char* name;
        std::function<void(QorinDeviceRecord&)> change;
        int expected;
    } boards[] = {
        {"no boards", [](QorinDeviceRecord&) { deviceTable().count = 0; }, ERR_BOARD_NOT_FOUND},
        {"closed", [](QorinDeviceRecord& r) { r.m_opened = 0; }, ERR_BOARD_NOT_OPEN},
        {"no CAN", [](QorinDeviceRecord& r) { r.m_channel_counts.can = 0; }, ERR_NOT_SUPPORTED_FUNCTION},
    };
    for (const auto& b : boards) {
        // The whole record is copied and later put back, so the changes of the rows do not add up.
        // The device count lies outside the record and is restored separately.
        const QorinDeviceRecord saved = fx.record();
        b.change(fx.record());
        for (const auto& [name, call] : calls) {
            count = 7;
            EXPECT_EQ(call(), b.expected) << b.name << ' ' << name;
            // Read and write must also zero their counter when the board is refused; the 7 set
            // before the call proves that they wrote it. Wrapping the name in a string compares
            // text instead of pointers.
            if (std::string(name) == "read" || std::string(name) == "write") {
                EXPECT_EQ(count, 0) << b.name << ' ' << name;
            }
        }
        fx.record() = saved;
        deviceTable().count = 1;
    }
    // With one board in the table only index 0 is valid, so 1 already fails.
    for (const int board : {1, -1, 128})
        EXPECT_EQ(InternalOpenCAN(board), ERR_INVALID_BOARD_NO) << board;
    EXPECT_EQ(fx.can->openCalls, 0);
    EXPECT_TRUE(fx.can->allocations.empty());
}

TEST_F(ApiMainCan, OpenAllocatesOnlyWhenNotOpen)
{
    EXPECT_EQ(InternalOpenCAN(0), ERR_NONE);
    // One allocation of 0x4000 is expected; the second open succeeds without adding another or
    // calling the backend's open again.
    EXPECT_EQ(fx.can->allocations, std::vector<uint32_t> {0x4000});
    EXPECT_EQ(InternalOpenCAN(0), ERR_NONE);
    EXPECT_EQ(fx.can->openCalls, 1);
    EXPECT_EQ(fx.can->allocations.size(), 1u);

    // Marking the fake closed sends the next open to the backend again, whose own error code must
    // come back unchanged.
    fx.can->open = false;
    fx.can->openResult = ERR_INVALID_IOCTL;
    EXPECT_EQ(InternalOpenCAN(0), ERR_INVALID_IOCTL);
    // The close has no open test.
    EXPECT_EQ(InternalCloseCAN(0), ERR_NONE);
    EXPECT_EQ(fx.can->closeCalls, 1);
}

TEST_F(ApiMainCan, StartStartsUsedChannelsThatAreNotRunning)
{
    EXPECT_EQ(InternalStartCAN(0, -1), ERR_CAN_NOT_OPEN);
    ASSERT_EQ(InternalOpenCAN(0), ERR_NONE);
    // 4 lies just past the four channel records and -2 just below -1, which selects all channels.
    for (const int channel : {4, -2})
        EXPECT_EQ(InternalStartCAN(0, channel), ERR_INVALID_CHANNEL_NO) << channel;
    // Channel 2 of a board with two channels: an empty list, nothing started.
    EXPECT_EQ(InternalStartCAN(0, 2), ERR_NONE);
    EXPECT_TRUE(fx.can->startCalls.empty());

    // Four channels now exist: 0 fails, 1 runs, 2 is unused and 3 is used. The start must
    // therefore try 0 and 3, and still report the error of 0 at the end.
    fx.record().m_channel_counts.can = 4;
    fx.record().m_can_channels[3].used = 1;
    fx.can->started = {1};
    fx.can->failing = {0};
    EXPECT_EQ(InternalStartCAN(0, -1), ERR_INVALID_IOCTL);
    // 1 runs already, 2 is not used; the failure of 0 does not stop 3.
    EXPECT_EQ(fx.can->startCalls, (std::vector<int> {0, 3}));
    EXPECT_EQ(fx.can->started, (std::set<int> {1, 3}));
}

// A CAN-FD board starts the channels its CAN-FD records mark used.
TEST_F(ApiMainCan, StartOfACanFdBoardReadsTheCanFdRecords)
{
    // Without classic channels the used flags come from the CAN-FD records, where only channel 2
    // is marked.
    fx.record().m_channel_counts.can = 0;
    fx.record().m_channel_counts.canfd = 3;
    fx.record().m_canfd_channels[2].used = 1;
    ASSERT_EQ(InternalOpenCAN(0), ERR_NONE);
    EXPECT_EQ(InternalStartCAN(0, -1), ERR_NONE);
    EXPECT_EQ(fx.can->startCalls, (std::vector<int> {2})) << "the classic records of channels 0 and 1 do not count";
}

TEST_F(ApiMainCan, StopStopsStartedChannels)
{
    EXPECT_EQ(InternalStopCAN(0, -1), ERR_CAN_NOT_OPEN);
    ASSERT_EQ(InternalOpenCAN(0), ERR_NONE);
    EXPECT_EQ(InternalStopCAN(0, 5), ERR_INVALID_CHANNEL_NO);
    EXPECT_EQ(InternalStopCAN(0, -1), ERR_NONE) << "open, not started";
    EXPECT_TRUE(fx.can->stopCalls.empty());

    ASSERT_EQ(InternalStartCAN(0, -1), ERR_NONE);
    // Channel 0 refuses to stop, yet 1 is still stopped. That leaves only 0 running, so the later
    // stop of channel 0 alone leaves nothing started.
    fx.can->failing = {0};
    EXPECT_EQ(InternalStopCAN(0, -1), ERR_CAN_CANNOT_STOP);
    EXPECT_EQ(fx.can->stopCalls, (std::vector<int> {0, 1}));
    fx.can->failing.clear();
    EXPECT_EQ(InternalStopCAN(0, 0), ERR_NONE);
    EXPECT_FALSE(fx.can->isStarted());
}

TEST_F(ApiMainCan, ReadsHandOutLoopedBackFramesUntilFreed)
{
    // Raw record storage serves both frame types, so one array can be passed as CAN-FD frames and
    // inspected as classic ones.
    std::array<Record, 4> records {};
    auto* ng = reinterpret_cast<PBOARD_CAN_FD_FRAME_NG>(records.data());
    int count = 9;
    EXPECT_EQ(InternalReadCANNg(0, ng, 4, nullptr), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalReadCANNg(0, nullptr, 4, &count), ERR_INTERNAL_ERROR);
    EXPECT_EQ(count, 9) << "nothing written without both pointers";
    // An empty device table would give ERR_BOARD_NOT_FOUND, so ERR_INTERNAL_ERROR shows that the
    // pointers are tested first.
    deviceTable().count = 0;
    EXPECT_EQ(InternalReadCAN(0, nullptr, 4, nullptr), ERR_INTERNAL_ERROR) << "before the board check";
    deviceTable().count = 1;

    ASSERT_EQ(InternalOpenCAN(0), ERR_NONE);
    EXPECT_EQ(InternalReadCANNg(0, ng, 4, &count), ERR_CAN_NOT_STARTED);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(InternalStartCAN(0, -1), ERR_NONE);
    // Three frames wait: the read with room for two takes 0x100 and 0x101, and the next gets only
    // 0x102 although it has room for four.
    loopBack(3);
    EXPECT_EQ(InternalReadCANNg(0, ng, 2, &count), ERR_NONE);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(reinterpret_cast<const BOARD_CAN_FRAME*>(records[1].data())->identifier, 0x101u);
    BOARD_CAN_FRAME plain[4];
    EXPECT_EQ(InternalReadCAN(0, plain, 4, &count), ERR_NONE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(plain[0].identifier, 0x102u);

    EXPECT_EQ(InternalFreeFramesCAN(0, 0), ERR_NONE);
    // All three frames have been read but still occupy the ring; freeing 0 is accepted and
    // releases nothing.
    EXPECT_EQ(fx.can->framesInRing(), 3u);
    EXPECT_EQ(InternalFreeFramesCAN(0, 3), ERR_NONE);
    EXPECT_EQ(fx.can->framesInRing(), 0u);
}

TEST_F(ApiMainCan, WritesPassTheBackendsAnswer)
{
    BOARD_CAN_FRAME frame;
    int sent = 5;
    EXPECT_EQ(InternalWriteCAN(0, &frame, 1, nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(InternalWriteCAN(0, nullptr, 1, &sent), ERR_PARAM_INVALID);
    // Neither open nor started is tested here: the backend answers.
    EXPECT_EQ(InternalWriteCAN(0, &frame, 1, &sent), ERR_CAN_NOT_STARTED);
    EXPECT_EQ(sent, 0);
    ASSERT_EQ(InternalOpenCAN(0), ERR_NONE);
    ASSERT_EQ(InternalStartCAN(0, 0), ERR_NONE);
    // Two slots for three frames: the third finds no room, so the call times out and reports the
    // two that were accepted.
    fx.can->ringCapacity = 2;
    std::array<Record, 3> records {};
    EXPECT_EQ(InternalWriteCANEx(0, reinterpret_cast<PBOARD_CAN_FD_FRAME>(records.data()), 3, &sent), ERR_TIMEOUT);
    EXPECT_EQ(sent, 2);
}

TEST_F(ApiMainCan, ErrorCounterOfCanFdChannels)
{
    fx.record().m_channel_counts.can = 0;
    fx.record().m_channel_counts.canfd = 4;
    int errors = -1;
    EXPECT_EQ(InternalErrorCntCAN(0, 3, &errors), ERR_CAN_NOT_OPEN);
    ASSERT_EQ(InternalOpenCAN(0), ERR_NONE);
    EXPECT_EQ(InternalErrorCntCAN(0, 3, &errors), ERR_NONE);
    EXPECT_EQ(errors, 30);
    for (const int channel : {4, -1})
        EXPECT_EQ(InternalErrorCntCAN(0, channel, &errors), ERR_INVALID_CHANNEL_NO) << channel;
    EXPECT_EQ(InternalErrorCntCAN(0, 0, nullptr), ERR_PARAM_INVALID);
    // Only the one valid query reached the backend; the calls refused for a closed CAN, a bad
    // channel or a null pointer left no entry.
    EXPECT_EQ(fx.can->errorCountQueries, std::vector<int> {3});
}

TEST_F(ApiMainCan, ChannelCountGoesToTheBackendWithoutBoardCheck)
{
    // Other calls answer ERR_BOARD_NOT_OPEN for such a board; here the backend's code comes back.
    fx.record().m_opened = 0;
    fx.can->channelCountResult = ERR_INVALID_IOCTL;
    EXPECT_EQ(InternalSetCANChannelCount(0, 4), ERR_INVALID_IOCTL);
    EXPECT_EQ(fx.can->channelCounts, std::vector<int> {4});
}

TEST_F(ApiMainCan, ChannelListOfCanOrCanFdChannels)
{
    // Kind is 1 for classic CAN, 2 for CAN-FD and 0 for neither. Classic channels win when both
    // counts are set: 2 and 4 with channel -1 give {0, 1}.
    const struct {
        int can;
        int canfd;
        int channel;
        int result;
        int kind;
        std::vector<int> list;
    } cases[] = {
        {2, 4, -1, ERR_NONE, 1, {0, 1}},
        {2, 0, TARGET_INDEX_ALL, ERR_NONE, 1, {0, 1}},
        {2, 0, 1, ERR_NONE, 1, {1}},
        {2, 0, 2, ERR_CAN_CHANNEL_NOT_VALID, 1, {}},
        {0, 4, 3, ERR_NONE, 2, {3}},
        {0, 4, -5, ERR_CANFD_CHANNEL_NOT_VALID, 2, {}},
        {0, 0, -1, ERR_NONE, 0, {}},
        {6, 0, -1, ERR_NONE, 1, {0, 1, 2, 3}}, // the records hold four
        {0, 9, 4, ERR_CANFD_CHANNEL_NOT_VALID, 2, {}},
    };
    for (const auto& c : cases) {
        fx.record().m_channel_counts.can = c.can;
        fx.record().m_channel_counts.canfd = c.canfd;
        // The stale 9 must be gone in every case, so the list is emptied even when the channel is
        // refused.
        std::vector<int> list {9};
        int kind = -1;
        EXPECT_EQ(GetCANChannelList(&list, &kind, 0, c.channel), c.result) << c.can << c.canfd << c.channel;
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(list, c.list);
    }
    std::vector<int> list;
    int kind = 0;
    EXPECT_EQ(GetCANChannelList(&list, &kind, 129, -1), ERR_BOARD_NOT_FOUND);
}

TEST_F(ApiMainCan, WithoutBoardManagerTheCallsThrow)
{
    QorinBoardMgr::DestroyInstance();
    EXPECT_THROW(InternalOpenCAN(0), std::runtime_error);
    // The instance is created again for whatever runs after this test. EXPECT_THROW is not fatal,
    // so this line is reached even if the expectation fails.
    QorinBoardMgr::CreateInstance();
}

} // namespace api_main_can_test
