/*
 * Checks how the settings of the board counter become two register words, selection at 0x60 and
 * mode at 0x64, and when those words are written. A test fills the settings in the board record,
 * calls the register update directly or through the channel update, and reads the result back from
 * a fake register file. The channel update adds the change flag, the choice of updater by property
 * key and the channel configuration step. The fake keeps register values and its write log across
 * calls within a test, so write counts add up until the log is cleared.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_bd_cnt.h"

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/test/update_board_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace bd_cnt_update_test {

// Marks a setting as not used. As a source it gives the fixed selector 0x40; as an inversion it
// leaves the selector without its two upper bits.
constexpr uint32_t kBdNotUsed = 0x7FFFFC00;

class ChnUpdateBdCntTest : public ::testing::Test, public update_test::UpdateBoardFixture {
protected:
    ChnUpdateBdCntTest()
    {
        setBoard("TAT_COUNTER", "BdCntUpdateType", "BdCntUpdate_Base");
        record().m_channel_counts.boardCnt = 1;
        // With all three inputs unused, the selection word starts from 0x00404040, and a case
        // shows just the bytes it changes.
        bdCnt().Source_A = bdCnt().Source_B = bdCnt().Source_Z = static_cast<int32_t>(kBdNotUsed);
    }
    QorinCounterChannelBlock& bdCnt() { return record().m_board_counters[0]; }
    uint32_t sel() const { return registers.value(1, 0x60); }
    uint32_t mode() const { return registers.value(1, 0x64); }
};

TEST(ChnUpdateBdCnt_Selectors, TableRowsAndInversions)
{
    size_t count = 0;
    const BdCntInputSelector* rows = bdCntInputSelectorTable(&count);
    ASSERT_EQ(count, 41U);
    EXPECT_EQ(rows[0].source, 12U);
    EXPECT_EQ(rows[18].source, 7680U); // CONV_CLK shares MCLK's selector
    EXPECT_EQ(rows[18].selector, 15);
    EXPECT_EQ(rows[40].source, 8192U);
    EXPECT_TRUE(rows[40].fixed);

    struct Case {
        uint32_t source, inverted;
        uint8_t selector;
    };
    // Source 256 has selector 1: 0x80 is added when not inverted, giving 0x81, and 0xC0 when
    // inverted, giving 0xC1. Fixed rows such as 12 ignore the inversion. A source missing from the
    // table, 12345, acts like selector 0 and still gets the upper bits.
    const Case cases[] = {
        {12, 1, 0x40},         {240, 0, 0x00},     {kBdNotUsed, 1, 0x40}, {256, 0, 0x81},     {256, 1, 0xC1},
        {256, kBdNotUsed, 1},  {8960, 1, 0xC2},    {255, 0, 0x80},        {7936, 1, 0},       {12345, 0, 0x80},
        {12345, 1, 0xC0},      {12345, kBdNotUsed, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookupBdCntInputSelector(c.source, c.inverted), c.selector) << c.source << "/" << c.inverted;
}

TEST_F(ChnUpdateBdCntTest, ComposesTheRegisters)
{
    struct Case {
        const char* name;
        void (*set)(QorinCounterChannelBlock&);
        uint32_t sel;
        uint32_t mode;
    };
    const Case cases[] = {
        {"events reset true, filters off",
         [](QorinCounterChannelBlock& s) {
             // A filter value of 0x7FFFF200 leaves the filter bits at zero. Mode 1 gives 0x3C, bit
             // 0 is set while counting up, and Reset 1 adds 0x4000.
             s.Mode = 1, s.Reset = 1, s.Filter_A = s.Filter_B = s.Filter_Z = static_cast<float>(0x7ffff200);
         },
         0x00404040, 0x403D},
        {"encoder X4 reset on signal, A and B high",
         [](QorinCounterChannelBlock& s) { s.Mode = 6, s.EncoderMode = 2, s.Reset = 3, s.EncoderReset = 0x11; },
         0x00404040, 0x1C9},
        {"selection word",
         [](QorinCounterChannelBlock& s) {
             // Used sets bit 26, and source A sits in bits 16 to 23: 0x04000000 + 0x00810000 +
             // 0x4040.
             s.used = 1, s.Source_A = 256, s.Inverted_A = 0, s.Source_B = 12, s.Mode_Sub = 0, s.Mode = 1;
         },
         0x04814040, 0x3D},
        {"FIFO source",
         [](QorinCounterChannelBlock& s) { s.Source_A = 8192, s.Mode = 1; }, 0x80004040, 0x3D},
        {"filters, no bit cleared with the sub-counter",
         [](QorinCounterChannelBlock& s) {
             // 0.5 gives code 3 from bit 22 (0xC00000) and 100 gives code 7 from bit 16 (0x70000).
             // The unlisted 0.3 adds nothing.
             s.Mode = 3, s.Filter_A = 0.5F, s.Filter_B = 100.0F, s.Filter_Z = 0.3F, s.subCounterUsed = 1,
             s.Source_Sub = 0;
         },
         0x08404040, 0x00C70219},
        {"sub-counter edge separation, auto on pulse width",
         [](QorinCounterChannelBlock& s) {
             // Source Z would put 0x81 into bits 8 to 15, but without a reset on signal the edge
             // separation replaces it with 0x40. The last case has Reset 3 and keeps the 0x81.
             s.Mode = 4, s.subCounterUsed = 1, s.Mode_Sub = 1, s.Source_Sub = 3, s.Source_Z = 256, s.Reset = 0;
         },
         0x08404040, 0x0C11},
        {"edge separation with reset on signal keeps Z",
         [](QorinCounterChannelBlock& s) { s.Mode = 4, s.Mode_Sub = 1, s.Source_Z = 256, s.Reset = 3; },
         0x00408140, 0x11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings start afresh for each case, but the registers do not. Bit 31 from the FIFO
        // case must therefore be gone in the word of the case after it.
        bdCnt() = QorinCounterChannelBlock {};
        bdCnt().Source_A = bdCnt().Source_B = bdCnt().Source_Z = static_cast<int32_t>(kBdNotUsed);
        c.set(bdCnt());
        ASSERT_EQ(updateBdCntQorinGeneric(0, 0), 0);
        EXPECT_EQ(sel(), c.sel);
        EXPECT_EQ(mode(), c.mode);
    }
    EXPECT_EQ(updateBdCntQorinGeneric(0, 1), ERR_BOARDCNT_CHANNEL_NOT_VALID);
}

TEST_F(ChnUpdateBdCntTest, EnableBitsKeepTheirValueWhileTheAcquisitionRuns)
{
    // Bits 26 and 27 enable the counter and its sub-counter. During an acquisition they are taken
    // from the register, so bit 26 stays set although the counter is now marked as not used.
    registers.preset(1, 0x60, 1U << 26);
    record().m_acq_running = 1;
    bdCnt().used = 0;
    ASSERT_EQ(updateBdCntQorinGeneric(0, 0), 0);
    EXPECT_EQ(sel() & (3U << 26), 1U << 26);

    // The running acquisition makes the read necessary. When it fails, the enable bits are unknown
    // and neither word may be written.
    registers.failReads(1, 0x60);
    registers.clearLog();
    EXPECT_EQ(updateBdCntQorinGeneric(0, 0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(registers.writes().empty());
}

TEST_F(ChnUpdateBdCntTest, FailedWritesAreReported)
{
    // The selection is written before the mode, so this failure leaves the new selection in place
    // with the old mode.
    registers.failWrites(1, 0x64);
    EXPECT_EQ(updateBdCntQorinGeneric(0, 0), ERR_SET_VALUE);
    EXPECT_EQ(registers.writes().size(), 1U); // the selection word went out
}

TEST_F(ChnUpdateBdCntTest, UpdateRunsOnlyForChangedChannelZeroAndClearsItsFlag)
{
    // The used setting alone starts nothing; without the change flag the call answers 0 and also
    // skips the channel configuration.
    bdCnt().used = 1;
    EXPECT_EQ(ParamUpdateChannelBdCNT(0, 0), 0);
    EXPECT_TRUE(registers.writes().empty());
    EXPECT_TRUE(services.channelConfigs.empty());

    // Channel 1 exists by count but has no registers here. The call succeeds, writes nothing and
    // leaves channel 0's flag for a later update.
    record().boardCntChanged[0] = 1;
    record().m_channel_counts.boardCnt = 2;
    EXPECT_EQ(ParamUpdateChannelBdCNT(0, 1), 0);
    EXPECT_TRUE(registers.writes().empty());
    EXPECT_EQ(record().boardCntChanged[0], 1);

    EXPECT_EQ(ParamUpdateChannelBdCNT(0, TARGET_INDEX_ALL), 0);
    EXPECT_EQ(registers.writes().size(), 2U);
    EXPECT_EQ(record().boardCntChanged[0], 0);
    EXPECT_EQ(services.channelConfigs,
              (std::vector<qn_testing::FakeUpdateServices::ChannelConfig> {{3, {1, 4}, {0, 4}}}));

    // The flag was cleared by the update above, so the force setting is what lets this one through
    // and brings the writes from 2 to 4.
    record().m_board_cnt_group = {0};
    apiRuntimeSettings().forceUpdateBoardCnt = true;
    EXPECT_EQ(ParamUpdateChannelBdCNT(0, TARGET_INDEX_GROUP), 0);
    EXPECT_EQ(registers.writes().size(), 4U);
    EXPECT_EQ(ParamUpdateChannelBdCNT(129, 0), ERR_BOARD_NOT_FOUND);
    // The board number is unsigned, so -1 arrives as the largest value and has to be refused like
    // 129.
    EXPECT_EQ(ParamUpdateChannelBdCNT(static_cast<unsigned>(-1), 0), ERR_BOARD_NOT_FOUND);
}

TEST_F(ChnUpdateBdCntTest, StrategyKeyDecidesWhetherRegistersAreWritten)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"bdcntupdate_dacc", 0}, {"BdCntUpdate_None", 0}, {"BdCntUpdate_Other", ERR_BOARD_TYPE_NOT_VALID}};
    for (const auto& [key, result] : cases) {
        SCOPED_TRACE(key);
        setBoard("TAT_COUNTER", "BdCntUpdateType", key);
        registers.clearLog();
        services.channelConfigs.clear();
        // Every round clears the flag, even the one with an unknown key, so it is set again here.
        record().boardCntChanged[0] = 1;
        EXPECT_EQ(ParamUpdateChannelBdCNT(0, 0), result);
        EXPECT_EQ(registers.writes().size(), key == "bdcntupdate_dacc" ? 2U : 0U);
        EXPECT_EQ(record().boardCntChanged[0], 0);
        EXPECT_EQ(services.channelConfigs.size(), 1U); // written even when the strategy is unknown
    }
    // The board still has the unknown key from the last round, yet the answer is the configuration
    // step's 100005.
    record().boardCntChanged[0] = 1;
    services.channelConfigResult = 100005;
    EXPECT_EQ(ParamUpdateChannelBdCNT(0, 0), 100005);
}

} // namespace bd_cnt_update_test
