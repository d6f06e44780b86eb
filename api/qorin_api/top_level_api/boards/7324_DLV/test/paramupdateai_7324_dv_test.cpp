/*
 * Checks range bit, input routing, expander image and digital filters of the 16- and 32-channel
 * analog-input updaters on a fake board. Tests set channel properties in the device record, call
 * one updater step or the whole updateChannel, and compare registers, control words and expander
 * images. Board7324::compose keeps the order the updaters rely on: first the routing of each
 * channel, then finalizeUpdate, which builds the image from the stored words.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/paramupdateai_7324_dv.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>

namespace dv7324_test {

using paramupdateai::ChannelUpdateAI_7324_dV_16chn;
using paramupdateai::ChannelUpdateAI_7324_dV_32chn;
using plugin_test::PluginBoard;

constexpr uint32_t kShort = 0;
constexpr uint32_t kCalSource = 1;
// The two boards differ in their unrouted type: kDiff on 16 channels, kSE on 32. Each board treats
// the other's type as unknown, which the error tests use.
constexpr uint32_t kSE = 3;
constexpr uint32_t kDiff = 4;
constexpr uint32_t kExpanderWord = 0x10000;

template <class Updater>
struct Board7324 {
    explicit Board7324(int channels, uint32_t allInputs) : board(channels)
    {
        board.useUpdater(updater);
        // Fills 32 channels whatever the board's count, so a smaller board also has a defined type
        // beyond its last channel.
        for (int c = 0; c < 32; ++c)
            board.channel(c).InputType = allInputs;
    }
    // Routing of every channel, then the composed image; the image written.
    uint32_t compose()
    {
        // Only channels within the board's count are routed, so a board with 0 channels goes
        // straight to the image.
        for (int c = 0; c < board.record().m_channel_counts.ai; ++c)
            updater->updateInputType(c);
        EXPECT_EQ(updater->finalizeUpdate(), 0);
        const auto images = board.expanderImages(kExpanderWord);
        // The image has 24 bits, so 0xFFFFFFFF cannot be a real one and marks that nothing was
        // written.
        return images.empty() ? 0xFFFFFFFF : images.back();
    }
    uint32_t word(int c) { return board.record().m_ai_control_words.at(static_cast<size_t>(c)); }

    PluginBoard board;
    std::shared_ptr<Updater> updater = std::make_shared<Updater>(0);
};

TEST(ChannelUpdateAI_7324_dV, RangeBitFollowsTheKindOneRange)
{
    struct Case {
        int32_t id;
        int rangeResult;
        int expected;
        uint32_t before;
        uint32_t word;
    };
    // Channel 5 owns bit 0x20: ID 1 turns 0x0F0F into 0x0F2F and ID 0 turns it back. ID 2 keeps
    // the word, and so does a failed lookup, even though the fake offers the valid ID 0 there.
    const Case cases[] = {
        {1, 0, 0, 0x0F0F, 0x0F2F},
        {0, 0, 0, 0x0F2F, 0x0F0F},
        {2, 0, ERROR_AI_RANGE_NOT_VALID, 0x0F2F, 0x0F2F},
        {0, ERR_INTERNAL_ERROR, ERROR_AI_RANGE_NOT_VALID, 0x0F0F, 0x0F0F}, // no range found: {-1, NaN}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Board7324<ChannelUpdateAI_7324_dV_16chn> b(16, kDiff);
        b.board.bus.preset(1, 0xF4, c.before);
        b.board.cal->hwRange = {c.id, 1.0F};
        b.board.cal->hwRangeResult = c.rangeResult;
        EXPECT_EQ(b.updater->updateRange(5), c.expected);
        EXPECT_EQ(b.board.bus.value(1, 0xF4), c.word);
        EXPECT_EQ(b.board.bus.writesTo(1, 0xF4).size(), 1U) << "written back also after a range error";
        // The range found is also stored in the channel's record; after a failed lookup the ID
        // there is -1, not the one offered.
        EXPECT_EQ(b.board.channel(5).HWRangeNode0.ID, c.rangeResult == 0 ? c.id : -1);
    }
}

TEST(ChannelUpdateAI_7324_dV, RangeRegisterFaults)
{
    {
        Board7324<ChannelUpdateAI_7324_dV_16chn> b(16, kDiff);
        b.board.cal->hwRange = {1, 10.0F};
        b.board.bus.failReads(1, 0xF4);
        EXPECT_EQ(b.updater->updateRange(5), ERR_GET_VALUE);
        EXPECT_TRUE(b.board.bus.writesTo(1, 0xF4).empty()) << "an unread word is never written";
    }
    Board7324<ChannelUpdateAI_7324_dV_16chn> refused(16, kDiff);
    refused.board.cal->hwRange = {1, 10.0F};
    refused.board.bus.failWrites(1, 0xF4);
    EXPECT_EQ(refused.updater->updateRange(5), ERR_INTERNAL_ERROR);
}

TEST(ChannelUpdateAI_7324_dV, ShortedChannelRoutesAndSelectsTheShortCode)
{
    Board7324<ChannelUpdateAI_7324_dV_16chn> b(16, kDiff);
    b.board.channel(3).InputType = kShort;
    // Three parts make up the image: routing bit 3 (0x8), the 16-channel short code (0x80000) and
    // bits 22-23 as 01 (0x400000).
    EXPECT_EQ(b.compose(), 0x480008U);
    EXPECT_EQ(b.word(3) & 0xFFFF, 0x0008U);
}

// Stale routing and select codes must not survive into the next pass.
TEST(ChannelUpdateAI_7324_dV, EachPassComposesTheImageAnew)
{
    Board7324<ChannelUpdateAI_7324_dV_16chn> b(16, kDiff);
    b.board.channel(0).InputType = kShort;
    EXPECT_EQ(b.compose(), 0x480001U);
    b.board.channel(0).InputType = kDiff;
    // Channel 0 is no longer shorted, so its routing bit and the short code must both be gone,
    // leaving only bits 22-23.
    EXPECT_EQ(b.compose(), 0x400000U);
    b.board.record().m_aref_channel.mode = 11; // RefPos: code 5
    EXPECT_EQ(b.compose(), 0x4A0000U);
    // Code 5 is 0xA0000 and code 6 is 0xC0000. If the old code stayed in a word, the OR would give
    // 7, 0xE0000, and select another source.
    b.board.record().m_aref_channel.mode = 12; // RefNeg: code 6, not 5 | 6
    EXPECT_EQ(b.compose(), 0x4C0000U);
    EXPECT_EQ(b.word(0), 0xC0000U) << "channel 0 keeps the select code only";
}

TEST(ChannelUpdateAI_7324_dV, MixedShortAndCalSourceIsRefusedButRouted)
{
    Board7324<ChannelUpdateAI_7324_dV_16chn> b(16, kDiff);
    b.board.channel(2).InputType = kShort;
    b.board.channel(7).InputType = kCalSource;
    // The mix is checked over the whole board, so channel 9 is refused too although it is
    // differential itself. The routing bits are set all the same: bit 2 for channel 2, bit 7 for
    // channel 7.
    for (const int c : {2, 7, 9})
        EXPECT_EQ(b.updater->updateInputType(c), ERROR_AI_INPUTTYPE_NOT_VALID) << c;
    EXPECT_EQ(b.word(2) & 0xFFFF, 0x4U);
    EXPECT_EQ(b.word(7) & 0xFFFF, 0x80U);
    EXPECT_EQ(b.word(9) & 0xFFFF, 0U);
}

TEST(ChannelUpdateAI_7324_dV, PairsOfTheThirtyTwoChannelBoard)
{
    {
        Board7324<ChannelUpdateAI_7324_dV_32chn> b(32, kSE);
        b.board.channel(6).InputType = kCalSource;
        b.board.channel(7).InputType = kCalSource;
        b.board.record().m_aref_channel.mode = 11;
        // Channels 6 and 7 share bit 3 (0x8). Reference mode 11 has code 3 on this board, 0x60000,
        // where the 16-channel board uses code 5.
        EXPECT_EQ(b.compose(), 0x460008U);
        EXPECT_EQ(b.word(6) & 0xFFFF, 0x8U);
        EXPECT_EQ(b.word(7) & 0xFFFF, 0x8U);
    }
    Board7324<ChannelUpdateAI_7324_dV_32chn> split(32, kSE);
    split.board.channel(7).InputType = kCalSource;
    // Stale routing in the word of channel 6: its "SE" type must clear it even though the pair is
    // refused for having two types.
    split.board.record().m_ai_control_words[6] = 0xFFFF;
    EXPECT_EQ(split.updater->updateInputType(6), ERROR_AI_INPUTTYPE_NOT_VALID);
    EXPECT_EQ(split.word(6) & 0xFFFF, 0U);
    EXPECT_EQ(split.updater->updateInputType(7), ERROR_AI_INPUTTYPE_NOT_VALID);
    EXPECT_EQ(split.word(7) & 0xFFFF, 0x8U);
}

TEST(ChannelUpdateAI_7324_dV, UnknownInputTypeLeavesTheWord)
{
    {
        Board7324<ChannelUpdateAI_7324_dV_16chn> sixteen(16, kSE);
        // Holds a routing bit and a bit above the routing, so a change to either part of the word
        // would show.
        sixteen.board.record().m_ai_control_words[4] = 0x100010;
        EXPECT_EQ(sixteen.updater->updateInputType(4), ERR_INTERNAL_ERROR);
        EXPECT_EQ(sixteen.word(4), 0x100010U);
    }
    Board7324<ChannelUpdateAI_7324_dV_32chn> thirtyTwo(32, kDiff);
    EXPECT_EQ(thirtyTwo.updater->updateInputType(4), ERR_INTERNAL_ERROR);
}

TEST(ChannelUpdateAI_7324_dV, CalibrationSourceSelectCodes)
{
    struct Case {
        int32_t arefMode;
        uint32_t sixteen;
        uint32_t thirtyTwo;
    };
    // Codes sit in bits 17-19, so code 1 is 0x20000 and code 7 is 0xE0000. Both boards agree on
    // modes 14 and 15; modes 12 and 13 have a code only on the 16-channel board and give 0 on the
    // other.
    const Case cases[] = {{10, 0, 0}, {11, 0xA0000, 0x60000}, {12, 0xC0000, 0}, {13, 0xE0000, 0},
                          {14, 0x20000, 0x20000}, {15, 0x40000, 0x40000}, {4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arefMode);
        {
            Board7324<ChannelUpdateAI_7324_dV_16chn> sixteen(16, kDiff);
            sixteen.board.record().m_aref_channel.mode = c.arefMode;
            EXPECT_EQ(sixteen.updater->getCalSourceSelectBits(), c.sixteen);
        }
        Board7324<ChannelUpdateAI_7324_dV_32chn> thirtyTwo(32, kSE);
        thirtyTwo.board.record().m_aref_channel.mode = c.arefMode;
        EXPECT_EQ(thirtyTwo.updater->getCalSourceSelectBits(), c.thirtyTwo);
    }
    Board7324<ChannelUpdateAI_7324_dV_32chn> shorted(32, kShort);
    // The 32 shorted channels form 16 pairs and so set all 16 routing bits; with short code 0,
    // only bits 22-23 are added.
    EXPECT_EQ(shorted.compose(), 0x40FFFFU) << "the 32-channel short code is 0";
}

TEST(ChannelUpdateAI_7324_dV, BoardWithoutChannelsWritesTheSelectCodeAndLedBits)
{
    Board7324<ChannelUpdateAI_7324_dV_16chn> b(0, kDiff);
    b.board.record().m_aref_channel.mode = 13;
    // No channel has been routed, yet the code of mode 13 (0xE0000) still joins 0x400000 in the
    // image.
    EXPECT_EQ(b.compose(), 0x4E0000U);
}

TEST(ChannelUpdateAI_7324_dV, CouplingFollowsEitherHighPass)
{
    // Both markers are multiples of 128, the spacing of floats just below 2 to the power of 31, so
    // they convert exactly and can be compared for equality.
    const float off = static_cast<float>(0x7FFFF200);
    const float notUsed = static_cast<float>(0x7FFFFC00);
    struct Case {
        float highPass;
        float highPassIir;
        bool ac;
    };
    // One high-pass with a frequency is enough, whichever it is. A value of 0 counts as no
    // frequency, just like the two markers.
    const Case cases[] = {{1.0F, notUsed, true}, {off, 0.5F, true}, {notUsed, notUsed, false}, {0.0F, off, false}};
    Board7324<ChannelUpdateAI_7324_dV_16chn> b(16, kDiff);
    for (const Case& c : cases) {
        b.board.channel(1).hpfilter_val = c.highPass;
        b.board.channel(1).hpiirfilter_val = c.highPassIir;
        EXPECT_EQ(b.updater->determineCoupling(1), c.ac) << c.highPass << " " << c.highPassIir;
    }
}

// Butterworth order 4 at 1 kHz on 20 kHz, high-pass off.
void setLowPass(tagBOARD_AI_CHANNEL_PROP& channel)
{
    channel.iirfilter_val = 1000.0F;
    channel.iirfilter_order = 4;
    channel.iirfilter_type = 1;
    // Switching the high-pass off does not skip it: its bypass registers are written and cached
    // like those of a real filter.
    channel.hpiirfilter_val = static_cast<float>(0x7FFFF200);
}

TEST(ChannelUpdateAI_7324_dV, UnchangedFiltersAreNotWrittenAgain)
{
    Board7324<ChannelUpdateAI_7324_dV_16chn> b(16, kDiff);
    setLowPass(b.board.channel(9));
    EXPECT_EQ(b.updater->updateDigitalFilters(9), 0);
    // The cache grows to the highest channel used plus one, so channel 9 makes ten entries; those
    // below it, such as channel 8, stay empty.
    EXPECT_EQ(b.updater->cachedChannels(), 10U);
    EXPECT_FALSE(b.updater->loadIIRRegisterCache(9, 0).empty());
    EXPECT_FALSE(b.updater->loadIIRRegisterCache(9, 1).empty());
    EXPECT_TRUE(b.updater->loadIIRRegisterCache(8, 0).empty());
    // Two writes per filter: the channel's bit 9, then 0. The low-pass uses 0x2F0 and the
    // high-pass 0x2F4.
    EXPECT_EQ(b.board.bus.writesTo(1, 0x2F0), (std::vector<uint32_t> {1U << 9, 0}));
    EXPECT_EQ(b.board.bus.writesTo(1, 0x2F4), (std::vector<uint32_t> {1U << 9, 0})) << "the high-pass in bypass";

    // Emptied so that the next check sees only the writes of the second call.
    b.board.bus.clearLog();
    EXPECT_EQ(b.updater->updateDigitalFilters(9), 0);
    EXPECT_TRUE(b.board.bus.writes().empty()) << "an unchanged setting writes nothing";

    // This drops the remembered registers, so the same settings are written in full again. Without
    // it a filter would stay unwritten for as long as its settings do not change.
    EXPECT_EQ(b.updater->clearPendingUpdates(), 0);
    EXPECT_EQ(b.updater->updateDigitalFilters(9), 0);
    EXPECT_EQ(b.board.bus.writesTo(1, 0x2F0).size(), 2U);
    EXPECT_EQ(b.board.bus.writesTo(1, 0x2F4).size(), 2U);
}

TEST(ChannelUpdateAI_7324_dV, FilterOfAChannelPastTheBoardIsRefused)
{
    Board7324<ChannelUpdateAI_7324_dV_16chn> b(16, kDiff);
    setLowPass(b.board.channel(16));
    // Channel 16 is one past the last index of a 16-channel board. Both filters are refused before
    // a write, and the cache does not grow for it.
    EXPECT_EQ(b.updater->updateDigitalFilters(16), ERR_INVALID_CHANNEL_NO);
    EXPECT_TRUE(b.board.bus.writes().empty());
    EXPECT_EQ(b.updater->cachedChannels(), 0U);
}

TEST(ChannelUpdateAI_7324_dV, UpdateChannelRunsEveryStep)
{
    Board7324<ChannelUpdateAI_7324_dV_16chn> b(16, kSE);
    // Range ID 2 fails with ERROR_AI_RANGE_NOT_VALID, then kSE fails as an unknown type with
    // ERR_INTERNAL_ERROR. The later error replaces the earlier one, while the filters' success
    // afterwards does not clear it.
    b.board.cal->hwRange = {2, 10.0F};
    setLowPass(b.board.channel(1));
    EXPECT_EQ(b.updater->updateChannel(1), ERR_INTERNAL_ERROR) << "the last error of range, routing, filters";
    EXPECT_EQ(b.board.bus.writesTo(1, 0xF4).size(), 1U);
    EXPECT_FALSE(b.board.bus.writesTo(1, 0x2F0).empty()) << "the filters after the failed steps";
}

} // namespace dv7324_test
