/*
 * Drives the 51xx_xxx analog-input updater on a simulated board and checks the 24-bit control
 * images it sends, the device record and the result codes. Tests build a Board, change channel
 * properties or record words, call the updater and read back what b.images or the bus log
 * captured. The cases fix which bits belong to range, input type, excitation and filters, and what
 * channel 0 carries for the whole board. They also show that a refused setting still sends an
 * image, and that a board keeps its filter registers cached until clearPendingUpdates.
 */
#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx.h"

#include "lv51xx_board.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lv51xx_test::paramupdateai_51xx_xxx_test {

using paramupdateai::ChannelUpdateAI_51xx_xxx;
using Board = Lv51xxBoard<ChannelUpdateAI_51xx_xxx>;

constexpr uint32_t kFixedBits = 0x300000 | 0x8000; // bits 20, 21 and the analog low-pass off

TEST(ChannelUpdateAI_51xx_xxx, RangeCodeOfTheKindOneRange)
{
    struct Case {
        int32_t id;
        uint32_t bits;
        int result;
    };
    // IDs 14 and -1 are refused, yet the image still goes out with 0x084000, the bits of ID 0, and
    // the record takes the same word.
    const Case cases[] = {{0, 0x084000, 0}, {4, 0x081080, 0}, {8, 0x041100, 0}, {13, 0x0430C0, 0},
                          {14, 0x084000, ERROR_AI_RANGE_NOT_VALID}, {-1, 0x084000, ERROR_AI_RANGE_NOT_VALID}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh board for each case keeps the image count at one and the record words free of
        // earlier cases.
        Board b;
        b.board.cal->hwRange = {c.id, 1.0F};
        EXPECT_EQ(b.updater->updateChannel(1), c.result);
        ASSERT_EQ(b.images(1).size(), 1U);
        EXPECT_EQ(b.images(1)[0], c.bits | kFixedBits);
        EXPECT_EQ(b.board.record().m_ai_control_words[1], c.bits | kFixedBits);
        EXPECT_EQ(b.board.record().m_ai_update[1].PostUpdateNeeded, 1);
        EXPECT_EQ(b.board.record().m_ai_update[1].postUpdateWait, 10U);
    }
}

TEST(ChannelUpdateAI_51xx_xxx, InputExcitationAndFilterBits)
{
    struct Case {
        const char* name;
        uint32_t inputType;
        float excitation;
        int32_t unit;
        float lowPass;
        float highPass;
        // The four valid range codes above cover 0x71C0 within the low 16 bits, so the mask 0x8E3F
        // is what remains for the other settings.
        uint32_t bits; // of 0x008E3F: bits 0-15 without the range bits
        int result;
    };
    // Bit 15 is set when the low-pass is off or at 1 MHz. CalSource with 12 mA shows how codes
    // share the low bits: 0x800D, where kDiff with 4 mA gives 0x8008. An excitation in volts adds
    // no bit.
    const Case cases[] = {
        {"SE, 8 mA", kSE, 8.0F, kMilliampere, kOff, kNotUsed, 0x8006, 0},
        {"Short, 8 mA", kShort, 8.0F, kMilliampere, kOff, kNotUsed, 0x8001, 0},
        {"CalSource, 12 mA", kCalSource, 12.0F, kMilliampere, kOff, kNotUsed, 0x800D, 0},
        {"4 mA", kDiff, 4.0F, kMilliampere, kOff, kNotUsed, 0x8008, 0},
        {"5 mA", kDiff, 5.0F, kMilliampere, kOff, kNotUsed, 0x8000, 0},
        {"volts", kDiff, 5.0F, kVolt, kOff, kNotUsed, 0x8000, 0},
        {"low-pass not listed", kDiff, kNotUsed, 0, 5000.0F, kNotUsed, 0x0600, ERR_INTERNAL_ERROR},
        {"low-pass 100 kHz", kDiff, kNotUsed, 0, 100000.0F, kNotUsed, 0x0200, 0},
        {"low-pass 1 MHz", kDiff, kNotUsed, 0, 1000000.0F, kNotUsed, 0x8000, 0},
        {"low-pass 300 kHz", kDiff, kNotUsed, 0, 300000.0F, kNotUsed, 0x0000, 0},
        {"high-pass ID 1", kDiff, kNotUsed, 0, kOff, 1.0F, 0x8800, 0},
        {"high-pass ID 2", kDiff, kNotUsed, 0, kOff, 10.0F, 0x8000, ERROR_AI_HPFILTER_VAL_NOT_VALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        tagBOARD_AI_CHANNEL_PROP& channel = b.board.channel(1);
        channel.InputType = c.inputType;
        channel.Excitation = c.excitation;
        channel.ExcitationUnit = static_cast<uint32_t>(c.unit);
        channel.lpfilter_val = c.lowPass;
        channel.hpfilter_val = c.highPass;
        EXPECT_EQ(b.updater->updateChannel(1), c.result);
        // The image is expected for the refused filter values too, so an error does not suppress
        // the write.
        ASSERT_EQ(b.images(1).size(), 1U);
        EXPECT_EQ(b.images(1)[0] & 0x8E3F, c.bits);
    }
}

TEST(ChannelUpdateAI_51xx_xxx, ChannelZeroCarriesTheBoardWideInputBits)
{
    {
        Board b;
        EXPECT_EQ(b.updater->updateChannel(0), 0);
        const auto images = b.images(0);
        ASSERT_EQ(images.size(), 2U) << "before and after the 10 ms wait";
        // Bits 22 and 23 are low in the first image and get their board-wide value only in the
        // second.
        EXPECT_EQ(images[0] & 0xC00000, 0U);
        EXPECT_EQ(images[1] & 0xC00000, 0x800000U) << "no channel Short or CalSource";
        const auto sleeps = b.board.sleeps.sleeps();
        EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 10U), 1);
    }
    Board shorted;
    // Channel 5 is Short, but the effect is checked on channel 0: 0x400000 replaces 0x800000.
    shorted.board.channel(5).InputType = kShort;
    EXPECT_EQ(shorted.updater->updateChannel(0), 0);
    EXPECT_EQ(shorted.images(0).back() & 0xC00000, 0x400000U);
}

TEST(ChannelUpdateAI_51xx_xxx, PostUpdateReleasesThePulseBits)
{
    {
        Board b;
        b.board.record().m_ai_control_words[1] = 0xFFFFFF;
        EXPECT_EQ(b.updater->postUpdateChannel(1), 0);
        // From 0xFFFFFF the release clears bits 0-1, 17-19 and 22-23, which leaves 0x31FFFC.
        EXPECT_EQ(b.images(1), (std::vector<uint32_t> {0x31FFFC}));
        EXPECT_EQ(b.board.record().m_ai_control_words[1], 0x31FFFCU);
    }
    Board calSource;
    calSource.board.channel(2).InputType = kCalSource;
    calSource.board.record().m_ai_control_words[0] = 0x0F0F0F;
    EXPECT_EQ(calSource.updater->postUpdateChannel(0), 0);
    // Channel 0 gains 0xC00000 because channel 2 uses CalSource. Bits 0-1 and 17-19 are cleared,
    // so 0x0F0F0F becomes 0xC10F0C.
    EXPECT_EQ(calSource.images(0), (std::vector<uint32_t> {0xC10F0C}));
}

TEST(ChannelUpdateAI_51xx_xxx, FinalizeWritesChannelZeroAgain)
{
    Board b;
    EXPECT_EQ(b.updater->finalizeUpdate(), 0);
    const auto images = b.images(0);
    ASSERT_EQ(images.size(), 3U) << "update (twice) and release";
    EXPECT_EQ(images[2] & 0xC30003, 0x010000U) << "bit 16 set, pulse bits released";
}

TEST(ChannelUpdateAI_51xx_xxx, RefusalsAndTheIepeDirection)
{
    Board b(16);
    EXPECT_EQ(b.updater->updateChannel(8), ERR_INVALID_CHANNEL_NO);
    // This has to be checked before the calls below, which do put frames on the bus.
    EXPECT_TRUE(b.board.bus.frames().empty()) << "channel 8 has no I2C channel of its own";
    EXPECT_EQ(b.updater->postUpdateChannel(8), ERR_INVALID_CHANNEL_NO);

    b.board.channel(2).Mode = 4;
    EXPECT_EQ(b.updater->updateChannel(2), 0);
    // The channel word 0x40000 is bit 18, that is 16 + 2 for channel 2.
    EXPECT_EQ(b.board.expanderImages(0x40000, 0x8C), (std::vector<uint32_t> {0x300000}));

    b.board.channel(3).InputType = kShort;
    b.board.channel(4).InputType = kCalSource;
    EXPECT_EQ(b.updater->updateChannel(3), ERR_INTERNAL_ERROR) << "Short and CalSource on one board";

    EXPECT_EQ(b.updater->updateSpecialGain(32), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(b.updater->updateSpecialGain(3), 0);
    EXPECT_EQ(b.board.channel(3).SpecialGain, 1.0F);
    EXPECT_FALSE(b.updater->updateWhenDisabled(3));
}

TEST(ChannelUpdateAI_51xx_xxx, DigitalLowPassWrittenOnlyWhenChanged)
{
    Board b;
    tagBOARD_AI_CHANNEL_PROP& channel = b.board.channel(1);
    channel.iirfilter_val = 1000.0F;
    channel.iirfilter_order = 4;
    channel.iirfilter_type = 1;
    EXPECT_EQ(b.updater->updateDigitalFilters(1), 0);
    EXPECT_EQ(b.board.bus.writesTo(1, 0x2F0), (std::vector<uint32_t> {2, 0}));
    // Emptying the log lets the next check see only the second call, which must write nothing for
    // unchanged settings.
    b.board.bus.clearLog();
    EXPECT_EQ(b.updater->updateDigitalFilters(1), 0);
    EXPECT_TRUE(b.board.bus.writes().empty());
    // Dropping the cached state makes the same settings be written once more.
    b.updater->clearPendingUpdates();
    EXPECT_EQ(b.updater->updateDigitalFilters(1), 0);
    EXPECT_EQ(b.board.bus.writesTo(1, 0x2F0).size(), 2U);
    EXPECT_EQ(b.updater->updateDigitalFilters(8), ERR_INVALID_CHANNEL_NO);
}

} // namespace lv51xx_test::paramupdateai_51xx_xxx_test
