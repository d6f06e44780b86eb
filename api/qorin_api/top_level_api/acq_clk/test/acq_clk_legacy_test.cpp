/*
 * Checks the legacy clock paths, in which a PLL produces the clock and the board registers divide,
 * skip and set the ADC mode. A fake PLL supplies the results of the rate and overclock calls, so a
 * test can choose a value, a warning (negative) or an error and then compare the BAR 1 writes and
 * the board record. The single steps come first: mode field 0x7C, source divider 0x84 and skipper
 * 0x144. The later tests mostly run updateClockPath, which chains them behind the PLL, and the
 * steps that carry the mode into the analog channels.
 */
#include "qorin_api/top_level_api/acq_clk/acq_clk_legacy.h"

#include "qorin_api/top_level_api/acq_clk/test/acq_clk_test_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace acq_clk_legacy_test {

using namespace acq_clk;
using acq_clk_test::ClockPathBoard;
using u32s = std::vector<uint32_t>;

namespace {

constexpr uint32_t kPllClk = 13;
constexpr uint32_t kExtClk = 48;
constexpr uint32_t kExtTrg = 49;
constexpr uint32_t kSkipper = 0x144; // the board type is TAT_UNKNOWN here

class AcqClkLegacy_Test : public ::testing::Test, public ClockPathBoard {
protected:
    AcqClkLegacy_Test()
    {
        // Baseline for the tests: with SampleRateDivider 1 and the PLL as source, the source
        // divider equals whatever divider the fake PLL reports.
        record().m_sample_rates[0].rate = 48000.0F;
        acq().AcqProp.SampleRateDivider = 1;
        setAcqClkSource(kPllClk);
    }
};

TEST_F(AcqClkLegacy_Test, AdcModeReplacesOnlyTheMaskedField)
{
    struct Case {
        const char* name;
        std::shared_ptr<AcqClkPathLegacyBase> path;
        uint32_t mode;
        uint32_t before;
        uint32_t after;
    };
    // The mode is written as mode * 4 into mask 0x0C (Gen1) or 0x1C (Gen2), so mode 5 gives 0x14.
    // A start value of all ones shows that the other bits survive and that a mode without bits
    // clears the field: 0xFFFFFFFF becomes 0xFFFFFFE3.
    const Case cases[] = {
        {"Gen1 mode 2", std::make_shared<AcqClkPathLegacyGen1>(0), 2, 0xFFFFFFFF, 0xFFFFFFFB},
        {"Gen2 mode 5", std::make_shared<AcqClkPathLegacyGen2>(0), 5, 0, 0x14},
        {"Gen2 mode 6 has no bits", std::make_shared<AcqClkPathLegacyGen2>(0), 6, 0xFFFFFFFF, 0xFFFFFFE3},
        {"Gen2Skipper mode 6", std::make_shared<AcqClkPathLegacyGen2Skipper>(0), 6, 0x100, 0x118},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registers.preset(1, 0x7C, c.before);
        EXPECT_EQ(c.path->setAdcConMode(c.mode), 0);
        EXPECT_EQ(registers.value(1, 0x7C), c.after);
    }
    registers.failWrites(1, 0x7C);
    EXPECT_EQ(AcqClkPathLegacyGen1(0).setAdcConMode(1), ERR_INTERNAL_ERROR);
}

TEST_F(AcqClkLegacy_Test, SourceDividerFollowsClockSource)
{
    struct Case {
        uint32_t extClk;
        uint32_t source;
        uint32_t divider;
    };
    // PLL divider 4, "SampleRateDivider" 3.
    const Case cases[] = {{0, kPllClk, 12}, {1, kPllClk, 3}, {0, 23, 3}, {0, kExtClk, 0}, {1, kExtTrg, 0}};
    // Source 13 without ExtClk multiplies both dividers, 4 * 3 = 12; with ExtClk 1, or with source
    // 23, the PLL divider drops out and 3 remains.
    acq().AcqProp.SampleRateDivider = 3;
    AcqClkPathLegacyGen1 path(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extClk << "/" << c.source);
        // The divider occupies the low 16 bits: the 0xABCD above them must survive, and 0x1234
        // must vanish even when the divider is 0.
        registers.preset(1, 0x84, 0xABCD1234);
        acq().AcqProp.ExtClk = c.extClk;
        setAcqClkSource(c.source);
        EXPECT_EQ(path.setAcqSrcDiv(0, 4), 0);
        EXPECT_EQ(registers.value(1, 0x84), 0xABCD0000 | c.divider);
        EXPECT_EQ(record().m_clk_chain.ACQ_SRC_DIV, c.divider);
    }
}

TEST_F(AcqClkLegacy_Test, SourceDividerTooWideForItsFieldIsRefusedUntouched)
{
    // 0x8000 * 2 is 0x10000, one more than 16 bits can hold. Written anyway it would spill into
    // the upper half, so neither the register nor the chain record may change.
    acq().AcqProp.SampleRateDivider = 0x8000;
    record().m_clk_chain.ACQ_SRC_DIV = 7;
    registers.preset(1, 0x84, 0x12340000);
    EXPECT_EQ(AcqClkPathLegacyGen1(0).setAcqSrcDiv(0, 2), ERR_INTERNAL_ERROR);
    EXPECT_EQ(registers.value(1, 0x84), 0x12340000u);
    EXPECT_TRUE(writesTo(0x84).empty());
    EXPECT_EQ(record().m_clk_chain.ACQ_SRC_DIV, 7u);
}

TEST_F(AcqClkLegacy_Test, RatioSkipperWordAndSkipCount)
{
    struct Case {
        const char* name;
        std::shared_ptr<AcqClkPathLegacyBase> path;
        uint32_t source;
        uint32_t factor;
        int adcMode;
        uint32_t word;
        int32_t skipper;
    };
    // The top byte of the word is (128 >> mode) - 1 and the low part is factor - 1: mode 1 gives
    // 63 = 0x3F, mode 6 gives 1, and factor 4 gives 3. With an external clock the word is 0 even
    // at factor 4.
    const Case cases[] = {
        {"factor 4, mode 1", std::make_shared<AcqClkPathLegacyGen2Skipper>(0), kPllClk, 4, 1, 0x3F000003, 3},
        {"factor 1, mode 0", std::make_shared<AcqClkPathLegacyGen2Skipper>(0), kPllClk, 1, 0, 0x7F000000, 0},
        {"external clock", std::make_shared<AcqClkPathLegacyGen2Skipper>(0), kExtClk, 4, 1, 0, 0},
        {"mode 6", std::make_shared<AcqClkPathLegacyGen2Skipper>(0), kPllClk, 2, 6, 0x01000001, 1},
        {"Multi mode 2", std::make_shared<AcqClkPathLegacyGen2Multi>(0), kPllClk, 8, 2, 0x1F000007, 7},
        {"Multi mode 3 has no ratio", std::make_shared<AcqClkPathLegacyGen2Multi>(0), kPllClk, 2, 3, 0x00000001, 1},
    };
    auto& pll = installPll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registers.clearLog();
        setAcqClkSource(c.source);
        record().m_sample_rates[0].factor = c.factor;
        record().m_clk_chain.Skipper = -5;
        pll.overClock = {0, c.adcMode, 0, 0};
        EXPECT_EQ(c.path->setLRClockSkipper(), 0);
        EXPECT_EQ(writesTo(kSkipper), (u32s {0x100000, c.word}));
        EXPECT_EQ(record().m_clk_chain.Skipper, c.skipper);
    }
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t>(std::size(cases), 2)));
}

TEST_F(AcqClkLegacy_Test, Gen1HVSkipCountLeavesTheChainAlone)
{
    auto& pll = installPll();
    pll.overClock = {0, 1, 0, 0};
    // Gen1 HV writes factor - 1 alone, without ratio bits, although the overclock reports mode 1.
    // The 9 stays in the chain record because this path does not store its count there.
    record().m_sample_rates[0].factor = 3;
    record().m_clk_chain.Skipper = 9;
    AcqClkPathLegacyGen1HV path(0);
    EXPECT_EQ(path.setLRClockSkipper(), 0);
    EXPECT_EQ(writesTo(kSkipper), (u32s {0x100000, 2}));
    EXPECT_EQ(record().m_clk_chain.Skipper, 9);

    registers.clearLog();
    setAcqClkSource(kExtClk);
    EXPECT_EQ(path.setLRClockSkipper(), 0);
    EXPECT_EQ(writesTo(kSkipper), (u32s {0x100000, 0}));
}

TEST_F(AcqClkLegacy_Test, SkipperWithoutPllOrWithOverclockErrorWritesNothing)
{
    // Without a PLL the skipper step succeeds silently, whereas an overclock error is passed on
    // before the first write.
    EXPECT_EQ(AcqClkPathLegacyGen2Skipper(0).setLRClockSkipper(), 0);
    EXPECT_EQ(AcqClkPathLegacyGen1HV(0).setLRClockSkipper(), 0);
    auto& pll = installPll();
    pll.overClock = {ERR_INTERNAL_ERROR, 1, 0, 0};
    EXPECT_EQ(AcqClkPathLegacyGen2Multi(0).setLRClockSkipper(), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(registers.writes().empty());
    registers.failWrites(1, kSkipper);
    pll.overClock = {};
    EXPECT_EQ(AcqClkPathLegacyGen2Multi(0).setLRClockSkipper(), ERR_INTERNAL_ERROR);
}

TEST_F(AcqClkLegacy_Test, UpdateProgramsPllDividerModeInThisOrder)
{
    auto& pll = installPll();
    pll.divider = 2;
    // Wanted and reached rate differ, so the request log shows which of them the overclock is
    // looked up with. Mode 2 becomes 0x08 and joins the preset bit 0x100.
    pll.reachedRate = 96000.0;
    pll.overClock = {0, 2, 0, 0};
    registers.preset(1, 0x7C, 0x100);
    EXPECT_EQ(AcqClkPathLegacyGen2(0).updateClockPath(), 0);
    EXPECT_EQ(pll.setRates, (std::vector<float> {48000.0F}));
    EXPECT_EQ(pll.overClockRequests, (std::vector<float> {96000.0F})); // the reached rate
    EXPECT_EQ(writtenOffsets(), (u32s {0x84, 0x7C}));
    EXPECT_EQ(registers.value(1, 0x84), 2u);
    EXPECT_EQ(registers.value(1, 0x7C), 0x108u);
}

TEST_F(AcqClkLegacy_Test, SkipperPathsRunTheSkipperSequenceTwice)
{
    auto& pll = installPll();
    pll.factor = 4;
    pll.overClock = {0, 1, 0, 0};
    EXPECT_EQ(AcqClkPathLegacyGen2Skipper(0).updateClockPath(), 0);
    EXPECT_EQ(writesTo(kSkipper), (u32s {0x100000, 0x3F000003, 0x100000, 0x3F000003}));
}

TEST_F(AcqClkLegacy_Test, UpdateStepsStopAtErrorsAndGoOnAfterWarnings)
{
    auto& pll = installPll();
    AcqClkPathLegacyGen2 path(0);

    pll.setResult = 190210;
    EXPECT_EQ(path.updateClockPath(), 190210);
    EXPECT_TRUE(registers.writes().empty());

    pll.setResult = -190211; // a warning: the sequence goes on
    pll.overClock = {-1, 5, 0, 0}; // a warning: ADC mode 0
    // The whole mode field is set beforehand and must end as 0, because after a warning the
    // reported mode 5 is ignored.
    registers.preset(1, 0x7C, 0x1C);
    EXPECT_EQ(path.updateClockPath(), 0);
    EXPECT_EQ(registers.value(1, 0x7C), 0u);

    registers.clearLog();
    // The divider is written before the overclock is asked for, so 0x84 keeps its new value when
    // that request fails.
    pll.overClock = {ERR_INTERNAL_ERROR, 0, 0, 0};
    EXPECT_EQ(path.updateClockPath(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writtenOffsets(), (u32s {0x84}));

    registers.clearLog();
    registers.failWrites(1, 0x84);
    EXPECT_EQ(path.updateClockPath(), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(registers.writes().empty());
}

TEST_F(AcqClkLegacy_Test, UpdateWithoutPllIsAnError)
{
    // Stricter than the skipper step and calculateSamplingRate, which both return 0 when there is
    // no PLL.
    EXPECT_EQ(AcqClkPathLegacyGen1(0).updateClockPath(), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(registers.writes().empty());
}

TEST_F(AcqClkLegacy_Test, CalculateAsksPllWithTheOverclockOfTheWantedRate)
{
    double rate = -1.0;
    EXPECT_EQ(AcqClkPathLegacyGen1(0).calculateSamplingRate(&rate, 1000.0F), 0); // no PLL
    EXPECT_EQ(rate, -1.0);

    auto& pll = installPll();
    pll.calcRate = 999.5;
    // The third field, 3, is the overclock handed to the PLL's calculation. After a warning 0 is
    // handed over instead, and after an error the calculation is not called, hence only three
    // entries at the end.
    pll.overClock = {0, 1, 3, 0};
    EXPECT_EQ(AcqClkPathLegacyGen2(0).calculateSamplingRate(&rate, 1000.0F), 0);
    EXPECT_EQ(rate, 999.5);
    pll.overClock = {-7, 1, 3, 0};
    EXPECT_EQ(AcqClkPathLegacyGen2(0).calculateSamplingRate(&rate, 1000.0F), 0);
    EXPECT_EQ(pll.calcOverClocks, (std::vector<int> {3, 0}));
    EXPECT_EQ(pll.overClockRequests, (std::vector<float> {1000.0F, 1000.0F}));

    pll.overClock = {ERR_INTERNAL_ERROR, 0, 0, 0};
    EXPECT_EQ(AcqClkPathLegacyGen2(0).calculateSamplingRate(&rate, 1000.0F), ERR_INTERNAL_ERROR);
    pll.overClock = {};
    // Unlike updateClockPath, the calculation returns a PLL warning to the caller.
    pll.calcResult = -190211;
    rate = -1.0;
    EXPECT_EQ(AcqClkPathLegacyGen2(0).calculateSamplingRate(&rate, 1000.0F), -190211);
    EXPECT_EQ(pll.calcOverClocks.size(), 3u);
    EXPECT_TRUE(registers.writes().empty());
}

TEST_F(AcqClkLegacy_Test, Gen1HVCarriesModeIntoEveryChannelDespiteAFailedWrite)
{
    installPll();
    record().m_channel_counts.ai = 3;
    record().m_ai_control_words.fill(0xFFFF);
    // Refuses the transfer for channel 1 alone. Channel 2 must still be served, the word of
    // channel 1 is kept in the record all the same, and channel 3 lies beyond the count and stays
    // 0xFFFF.
    registers.refusedMasks.insert(1u << 1);
    AcqClkPathLegacyGen1HV path(0);
    EXPECT_EQ(path.setAdcConMode(1), ERR_SET_VALUE);
    EXPECT_EQ(registers.value(1, 0x7C), 0x04u);
    // Every channel's word goes through the shift register, bit 5 forced.
    EXPECT_EQ(writesTo(0x200), (std::vector<uint32_t> {0xFF7F, 0xFF7F, 0xFF7F}));
    EXPECT_EQ(registers.shiftStarts, (std::vector<uint32_t> {0x10000001, 0x10000004}));
    EXPECT_EQ(record().m_ai_control_words[1], 0xFF7Fu);
    EXPECT_EQ(record().m_ai_control_words[3], 0xFFFFu);

    registers.clearLog();
    // Mode 3 has no bits on this path, so it is refused before a channel is written.
    EXPECT_EQ(path.setAdcModeSpi(3), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writesTo(0x200).empty());
}

TEST_F(AcqClkLegacy_Test, Gen2MultiStopsAtTheFirstChannelTheExpanderCannotSelect)
{
    // The expander step can select channels 0 to 7, so channel 8 is the first to fail. Its control
    // word stays 0, while the Gen1 HV path stores the word even when the transfer fails.
    record().m_channel_counts.ai = 10;
    AcqClkPathLegacyGen2Multi path(0);
    EXPECT_EQ(path.setAcdModeMux(2), ERR_INVALID_CHANNEL_NO);
    // Each channel's TCA6424 at 0x44 on its own I2C channel: ports 0, 1, 2 of the word 0x80000.
    const auto& frames = registers.frames();
    ASSERT_EQ(frames.size(), 8u);
    for (uint32_t j = 0; j < 8; ++j) {
        EXPECT_EQ(frames[j].channel, 0x10000u << j);
        EXPECT_EQ(frames[j].bytes, (std::vector<uint8_t> {0x44, 0x84, 0x00, 0x00, 0x08}));
    }
    EXPECT_EQ(record().m_ai_control_words[7], 0x80000u);
    EXPECT_EQ(record().m_ai_control_words[8], 0u);
}

TEST_F(AcqClkLegacy_Test, Gen2MultiModeWithoutChannelBitsStillRunsItsOwnSkipper)
{
    auto& pll = installPll();
    pll.overClock = {0, 3, 0, 0};
    record().m_channel_counts.ai = 2;
    // 0xFF with the mask 0x0C cleared is 0xF3: the mode register is still written although mode 3
    // has no bits and the update ends in an error.
    registers.preset(1, 0x7C, 0xFF);
    EXPECT_EQ(AcqClkPathLegacyGen2Multi(0).updateClockPath(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(registers.value(1, 0x7C), 0xF3u); // the mode field cleared
    EXPECT_TRUE(registers.frames().empty());
    EXPECT_EQ(writesTo(kSkipper).size(), 2u); // only the second run
}

} // namespace

} // namespace acq_clk_legacy_test
