/*
 * Checks that changed CAN and CAN FD channels are handed to the CAN backend with the right
 * parameters, and which errors stop a channel. Tests set change flags and channel properties in
 * the board record, run the update, and inspect what the fake backend and the fake termination
 * switch recorded. For a channel, the termination is switched first, then the bit rates are
 * checked, then the parameters are set. CAN FD adds a closing step over the board's channels,
 * which runs even if none of them changed.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_can.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/test/update_board_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace can_update_test {

class ChnUpdateCanTest : public ::testing::Test, public update_test::UpdateBoardFixture {
protected:
    ChnUpdateCanTest()
    {
        BackendFactories f = defaultBackendFactories();
        // The factory hands out the fixture's own object, so a test can set its result and see
        // which channels were switched.
        f.paramUpdateCAN = [this](int) { return termination; };
        setBackends(f);
        board()->getCANBackend()->setBackend(can, nullptr);
        record().m_channel_counts.can = 4;
        record().m_channel_counts.canfd = 2;
        // Maps a requested bit rate to the one the hardware attains. A rate without an entry
        // cannot be reached and is refused; the defaults below all have one.
        can->reachable = {{500000, 500000}, {1000000, 1000000}, {2000000, 2000000}};
        for (auto& p : record().m_can_channels)
            p.baudRate = 500000;
        for (auto& p : record().m_canfd_channels) {
            p.baudRate = 500000;
            p.baudRateHigh = 2000000;
        }
    }

    std::shared_ptr<qn_testing::FakeCANBackend> can = std::make_shared<qn_testing::FakeCANBackend>();
    std::shared_ptr<qn_testing::FakeUpdateCan> termination = std::make_shared<qn_testing::FakeUpdateCan>();
};

TEST_F(ChnUpdateCanTest, OnlyChangedChannelsAreHandedOnAndTheirFlagsCleared)
{
    record().canChanged[1] = 1;
    QorinCanChannelProps& p = record().m_can_channels[1];
    // The values 2, 3 and 9 differ from their neighbours, so a field copied to the wrong place
    // shows up in the checks below.
    p = {1, 7, 1000000, 1, 2, 3, 1, 5, 1, 9, 1, 1};
    // The attained rate differs from the request: the setup carries 1000000 in baudRate and 999000
    // in baudRateWord.
    can->reachable[1000000] = 999000;
    EXPECT_EQ(ParamUpdateChannelCAN(0, TARGET_INDEX_ALL), 0);
    ASSERT_EQ(can->parameterCalls.size(), 1U);
    const auto& [channel, setup] = can->parameterCalls[0];
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(setup.reserved, 0);
    EXPECT_EQ(setup.used, 1);
    EXPECT_EQ(setup.baudRate, 1000000U);
    EXPECT_EQ(setup.listenOnly, 1);
    EXPECT_EQ(setup.loopback, 1);
    EXPECT_EQ(setup.termination, 2);
    EXPECT_EQ(setup.phyLayer, 3);
    EXPECT_EQ(setup.syncCounter, 1);
    EXPECT_EQ(setup.further, 9);
    EXPECT_EQ(setup.baudRateWord, 999000);
    EXPECT_EQ(termination->switched, (std::vector<int> {1}));
    EXPECT_EQ(record().canChanged[1], 0);

    EXPECT_EQ(ParamUpdateChannelCAN(0, 2), 0); // unchanged
    EXPECT_EQ(can->parameterCalls.size(), 1U);
    // No group list is filled in this test, and the changed channel 3 is still reached through the
    // group index.
    record().canChanged[3] = 1;
    EXPECT_EQ(ParamUpdateChannelCAN(0, TARGET_INDEX_GROUP), 0);
    EXPECT_EQ(can->parameterCalls.back().first, 3);
}

TEST_F(ChnUpdateCanTest, ChannelsOutsideTheRecordAreNotValid)
{
    // With all flags set, a missing backend call can only come from the refused channel number.
    record().canChanged = {1, 1, 1, 1};
    EXPECT_EQ(ParamUpdateChannelCAN(0, 4), ERR_CAN_CHANNEL_NOT_VALID);
    record().m_channel_counts.can = 2;
    EXPECT_EQ(ParamUpdateChannelCAN(0, 2), ERR_CAN_CHANNEL_NOT_VALID);
    EXPECT_EQ(ParamUpdateChannelCAN(0, -1), ERR_CAN_CHANNEL_NOT_VALID);
    EXPECT_TRUE(can->parameterCalls.empty());
    EXPECT_EQ(ParamUpdateChannelCANFD(0, 2), ERR_CANFD_CHANNEL_NOT_VALID);
    EXPECT_TRUE(can->propertyCalls.empty());

    // The record has room for four channels. With a count of six, the first four are updated and
    // the call then reports the channel error.
    record().m_channel_counts.can = 6;
    EXPECT_EQ(ParamUpdateChannelCAN(0, TARGET_INDEX_ALL), ERR_CAN_CHANNEL_NOT_VALID);
    EXPECT_EQ(can->parameterCalls.size(), 4U);

    // A board without channels is a success and does not run the CAN FD closing step.
    record().m_channel_counts.can = 0;
    record().m_channel_counts.canfd = 0;
    can->postUpdates.clear();
    EXPECT_EQ(ParamUpdateChannelCAN(0, TARGET_INDEX_ALL), 0);
    EXPECT_EQ(ParamUpdateChannelCANFD(0, TARGET_INDEX_ALL), 0);
    EXPECT_TRUE(can->postUpdates.empty());
}

TEST_F(ChnUpdateCanTest, RefusalsAndFailuresStillClearTheFlag)
{
    // Channel 0 is already started, channel 1 asks for an unreachable 123, and channel 2 works but
    // its termination answers -5. The call returns the rate error, goes on to the last channel and
    // clears all flags.
    record().canChanged = {1, 1, 1, 0};
    can->started = {0};
    record().m_can_channels[1].baudRate = 123;
    termination->result = -5;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ParamUpdateChannelCAN(0, TARGET_INDEX_ALL), ERROR_CAN_BAUDRATE_NOT_VALID);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "already started\n");
    EXPECT_EQ(record().canChanged, (std::array<uint8_t, 4> {0, 0, 0, 0}));
    EXPECT_EQ(termination->switched, (std::vector<int> {1, 2})) << "switched before the rate is checked";
    EXPECT_EQ(can->parameterCalls.size(), 1U);

    EXPECT_EQ(updateChannelCAN(0, 2), -5) << "a termination warning stays with a good update";
    // An error from setting the parameters takes precedence over the termination's -5.
    can->setResult = 773;
    EXPECT_EQ(updateChannelCAN(0, 2), 773);

    record().m_opened = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(updateChannelCAN(0, 2), ERR_BOARD_NOT_OPEN);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Board not open\n");
}

TEST_F(ChnUpdateCanTest, MissingTerminationUpdaterIsAnInternalError)
{
    // The default factories supply no termination switch, while the CAN backend attached in the
    // fixture stays in use.
    setBackends(defaultBackendFactories());
    EXPECT_EQ(updateChannelCAN(0, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(can->parameterCalls.size(), 1U) << "the parameters are still set";
}

TEST_F(ChnUpdateCanTest, CanFdRecordAndPostUpdateOfEveryChannel)
{
    record().canFdChanged[1] = 1;
    QorinCanFdChannelProps& p = record().m_canfd_channels[1];
    p.used = 1;
    p.listenOnly = 3;
    p.writeFrameRetransmit = 2; // only 1 counts
    p.txAcknowledge = 1;
    p.termination = 1;
    // The 0x10F is cut to its low byte 0x0F. Both jump widths are handed on as 1, although neither
    // timing contains that number.
    p.bitTiming = {0.8F, 4, 9, 0x10F, 3};
    p.bitTimingHigh = {0.75F, 2, 9, 5, 2};
    EXPECT_EQ(ParamUpdateChannelCANFD(0, 1), 0);
    ASSERT_EQ(can->propertyCalls.size(), 1U);
    const tagBOARD_CAN_FD_PARAM& r = can->propertyCalls[0].second;
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(r.nominalBitRate, 500000U);
    EXPECT_EQ(r.dataBitRate, 2000000U);
    EXPECT_EQ(r.listenOnly, 1);
    EXPECT_EQ(r.writeFrameRetransmit, 0);
    EXPECT_EQ(r.termination, 1U);
    EXPECT_EQ(r.nominalSamplePoint, 0.8F);
    EXPECT_EQ(r.nominalSjw, 1);
    EXPECT_EQ(r.nominalTSeg1, 0x0F);
    EXPECT_EQ(r.nominalPrescaler, 4U);
    EXPECT_EQ(r.dataTSeg2, 2);
    EXPECT_EQ(r.dataSjw, 1);
    EXPECT_EQ(r.txSelfAcknowledge, 1);
    // The nominal rate is asked for before the data rate.
    EXPECT_EQ(can->rateQueries, (std::vector<qn_testing::FakeCANBackend::RateQuery> {{500000, 0, 1}, {2000000, 1, 1}}));
    EXPECT_EQ(can->postUpdates, (std::vector<int> {0, 1}));

    EXPECT_EQ(ParamUpdateChannelCANFD(0, 0), 0); // unchanged: the post-update step still runs
    EXPECT_EQ(can->postUpdates.size(), 4U);
    // A failure of the closing step becomes the result, even with no channel to update.
    can->postUpdateResult = 7;
    EXPECT_EQ(ParamUpdateChannelCANFD(0, TARGET_INDEX_ALL), 7);
}

TEST_F(ChnUpdateCanTest, CanFdDataRateBelowTheNominalRateIsRefused)
{
    record().canFdChanged[0] = 1;
    // The request of 1000000 is above the nominal 500000, but the attained 400000 is not. The
    // comparison uses attained rates, so the channel is refused after its termination was
    // switched.
    record().m_canfd_channels[0].baudRateHigh = 1000000;
    can->reachable[1000000] = 400000;
    EXPECT_EQ(ParamUpdateChannelCANFD(0, 0), ERROR_CANFD_BAUDRATE_NOT_VALID);
    EXPECT_TRUE(can->propertyCalls.empty());
    EXPECT_EQ(termination->switched, (std::vector<int> {0}));
    EXPECT_EQ(record().canFdChanged[0], 0);

    can->started = {1};
    EXPECT_EQ(updateChannelCANFD(0, 1), ERR_CAN_ALREADY_STARTED);
}

} // namespace can_update_test
