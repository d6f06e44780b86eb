/*
 * Drives the sub-module updater against a simulated board and checks the registers, the stored
 * control words and the calculated delays. The fixture starts with settings that ask for as little
 * as possible, and a test then changes the one or two it is about. Registers are preset where a
 * test must show that neighbouring bits survive.
 */
#include "qorin_api/top_level_api/boards/73XX_SUB/paramupdateai_73xx_sub.h"

#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/power_module_range.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_registry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace sub_updater_test {

using paramupdateai::ChannelUpdateAI_73xx_Sub;

// The record keeps these settings as floats, so the integer symbols are converted once for the
// comparisons and assignments below.
constexpr float kOff = static_cast<float>(SYMBOL_OFF);
constexpr float kNotUsed = static_cast<float>(SYMBOL_PARAM_NOT_USED);

// Holds one simulated board and an updater for board number 0. The board is declared first, so it
// exists before the updater is constructed and outlives it.
class SubUpdater : public ::testing::Test {
protected:
    // Puts all eight channels in an enabled mode with differential input and with ADC mode,
    // filters, padding and phase compensation unused or off, so that a register write seen in a
    // test comes from what that test sets.
    SubUpdater()
    {
        front.record().m_sample_rates[0].rate = 200000.0F;
        for (int c = 0; c < 8; ++c) {
            channel(c).Mode = 1;
            channel(c).InputType = 4;
            channel(c).adcmode = SYMBOL_PARAM_NOT_USED;
            channel(c).adcmaxsamplerate = SYMBOL_PARAM_NOT_USED;
            channel(c).adcphasecompensation = kNotUsed;
            channel(c).zeropaddingmode = SYMBOL_OFF;
            channel(c).upsampling = SYMBOL_OFF;
            channel(c).iirfilter_val = kOff;
        }
    }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return front.channel(c); }
    // Reads back from BAR 1, the one the updater writes to.
    uint32_t reg(uint32_t offset) const { return front.bus.value(1, offset); }
    uint32_t& word(int c) { return front.record().m_ai_control_words.at(static_cast<size_t>(c)); }
    // Stores TEDS data for a channel as if a module with this template number and amplifier type
    // were plugged in; the module range is chosen from it.
    void moduleTemplate(int c, int number, const std::string& amplifier)
    {
        pugi::xml_document data;
        data.load_string(("<AI><TEDSData><TEDSInfo><Template Number='" + std::to_string(number) +
                          "'><Property Name='AmplifierType'>" + amplifier + "</Property></Template></TEDSInfo>"
                          "</TEDSData></AI>")
                             .c_str());
        front.board().storeTedsChannelData(c, data.document_element());
    }

    qn_testing::FrontEndBoard front;
    ChannelUpdateAI_73xx_Sub updater {0};
};

TEST_F(SubUpdater, AChannelInModeOffIsLeftAlone)
{
    channel(2).Mode = 55;
    // At 10 MHz with a compensation of 0 an enabled channel would get a non-zero delay, so the 0
    // expected below really comes from the mode.
    front.board().setAnalogRate(0, 10000000.0);
    channel(2).adcphasecompensation = 0.0F;
    EXPECT_EQ(updater.updateChannel(2), 0);
    EXPECT_EQ(updater.updateDigitalFilters(2), 0);
    EXPECT_EQ(updater.updateDataPathDependencies(2), 0);
    EXPECT_TRUE(front.bus.writes().empty());
    EXPECT_EQ(updater.calculateSampleDelay(2).delaySamples, 0);
}

TEST_F(SubUpdater, RangeBitAndAdcModeOfEveryChannel)
{
    // 5.0 is the boundary and still sets the bit. The last case has a small range, but its ADC
    // mode 3 keeps the bit clear.
    const struct {
        uint32_t adcmode;
        float range;
        bool bit;
    } cases[] = {{SYMBOL_PARAM_NOT_USED, 5.0F, true}, {SYMBOL_PARAM_NOT_USED, 10.0F, false}, {3, 1.0F, false}};
    for (const auto& c : cases) {
        channel(6).adcmode = c.adcmode;
        channel(6).AmplRange = c.range;
        EXPECT_EQ(updater.updateRange(6), 0);
        EXPECT_EQ((reg(0x0F4) >> 6) & 1, c.bit ? 1u : 0u) << c.range;
    }
    // The mode of 3 is left over from the last case of the loop.
    EXPECT_EQ(updater.updateAdcMode(6), 0);
    EXPECT_EQ(reg(0x314), 3u << 16) << "byte 2 of the register of channels 4-7";
    // Channel 1 owns byte 1, so 0x33 is replaced by 0x02 and the other three bytes stay.
    front.bus.preset(1, 0x310, 0x11223344);
    channel(1).adcmode = 2;
    EXPECT_EQ(updater.updateAdcMode(1), 0);
    EXPECT_EQ(reg(0x310), 0x11220244u);
}

TEST_F(SubUpdater, TheAdcConfigurationWordByInputType)
{
    const struct {
        uint32_t inputType;
        int result;
        uint32_t expected;
    } cases[] = {
        {1, 0, 0xFFF70000u | 0x80000 | (1u << 3)}, // "CalSource": bit 19 and the channel's bit
        {0, 0, 0xFFF70000u | 0x80000 | (1u << 3)}, // "Short"
        {4, 0, 0xFFF70000u | 0x80000},             // "DIFF"
        {2, 0, 0xFFF70000u | 0x80000},             // "Input"
        {5, ERR_INTERNAL_ERROR, 0xFFF7FFFFu},      // unchanged
    };
    for (const auto& c : cases) {
        // All bits but 19 are set beforehand, which shows both that the low half is cleared and
        // that bit 19 is added.
        word(3) = 0xFFF7FFFF;
        // The other channels go back to "DIFF", since a "Short" next to a "CalSource" anywhere on
        // the board would give the conflict error instead.
        for (int other = 0; other < 8; ++other)
            channel(other).InputType = 4;
        channel(3).InputType = c.inputType;
        EXPECT_EQ(updater.updateInputType(3), c.result) << c.inputType;
        EXPECT_EQ(word(3), c.expected) << c.inputType;
    }
    EXPECT_TRUE(front.bus.writes().empty()) << "the word is only stored";

    // The conflict lies between channels 0 and 5, yet updating channel 3 reports it, because the
    // check looks at the whole board.
    channel(0).InputType = 0;
    channel(5).InputType = 1;
    channel(3).InputType = 4;
    word(3) = 0;
    EXPECT_EQ(updater.updateInputType(3), ERROR_AI_INPUTTYPE_NOT_VALID);
    EXPECT_EQ(word(3), 0x80000u) << "still written";
}

TEST_F(SubUpdater, TheModuleRangeByTemplate)
{
    EXPECT_EQ(paramupdateai::updateModuleRange(0, 1, channel(1)), 0) << "no template";
    // A module with template 56 is accepted as well and leads to no register write.
    moduleTemplate(1, 56, "12");
    EXPECT_EQ(paramupdateai::updateModuleRange(0, 1, channel(1)), 0);
    EXPECT_TRUE(front.bus.writes().empty());

    // The high-voltage module takes its range code into byte 2 of 0x340.
    channel(2).HWRangeMax = 10.0F;
    // A numeric and a non-numeric amplifier type both lead to range code 2; the register is zeroed
    // between them so the second result cannot be left over from the first.
    for (const char* amplifier : {"12", "x"}) {
        moduleTemplate(2, 57, amplifier);
        front.bus.preset(1, 0x340, 0);
        EXPECT_EQ(paramupdateai::updateModuleRange(0, 2, channel(2)), 0) << amplifier;
        EXPECT_EQ(reg(0x340), 2u << 16) << amplifier;
    }
    // The current-transformer module reaches its I/O ports through the board's TEDS access,
    // which this board does not name.
    moduleTemplate(3, 57, "13");
    EXPECT_EQ(paramupdateai::updateModuleRange(0, 3, channel(3)), ERR_INTERNAL_ERROR);
}

TEST(ReadPortIoRomCode, TheChannelsHexadecimalBytes)
{
    // Channel 2 has three digits, which do not form whole bytes, and channel 3 has no node; both
    // give an empty code rather than a partial one.
    pugi::xml_document doc;
    doc.load_string("<ModularChannelConfig><AI1><PortIOROMCodeRaw>12AB00ff</PortIOROMCodeRaw></AI1>"
                    "<AI2><PortIOROMCodeRaw>12A</PortIOROMCodeRaw></AI2></ModularChannelConfig>");
    const pugi::xml_node root = doc.document_element();
    EXPECT_EQ(paramupdateai::readPortIoRomCode(root, 1), (std::vector<uint8_t> {0x12, 0xAB, 0x00, 0xFF}));
    EXPECT_TRUE(paramupdateai::readPortIoRomCode(root, 2).empty()) << "an odd digit count";
    EXPECT_TRUE(paramupdateai::readPortIoRomCode(root, 3).empty());
}

TEST_F(SubUpdater, ConvertSkipOfChannelsFourToSeven)
{
    front.record().m_acq.AcqProp.OverSampling = 1;
    // 4 MHz divided by the ADC's 1 MHz maximum is 4, stored less one as 3; channel 5 uses byte 1
    // of the upper register.
    front.board().setAnalogRate(0, 4000000.0);
    channel(5).adcmaxsamplerate = 1000000;
    EXPECT_EQ(updater.updateAdcConvertSkip(5), 0);
    EXPECT_EQ(reg(0x304), 3u << 8);
    EXPECT_EQ(updater.updateAdcConvertSkip(8), ERR_INVALID_CHANNEL_NO);
}

TEST_F(SubUpdater, SampleDelayAgainstTheReference)
{
    // The 20 µs reference is 200 samples at 10 MHz. A compensation of 1000 takes away 10 of them,
    // leaving 190 in byte 2 of 0x324.
    front.board().setAnalogRate(0, 10000000.0);
    channel(6).adcphasecompensation = 1000.0F;
    EXPECT_EQ(updater.updateSampleDelay(6), 0);
    EXPECT_EQ((reg(0x324) >> 16) & 0xFF, 190u);
    // With a requested delay compensation of 500 the result is 5 below the 200 samples instead of
    // 10.
    channel(6).delaycompensation = {500.0F, 0x00071009};
    EXPECT_EQ(updater.calculateSampleDelay(6).delaySamples, 195);
    // A copy receives the effective value, so the board's own record stays as set.
    tagBOARD_AI_CHANNEL_PROP record = channel(6);
    EXPECT_EQ(updater.updateEffectiveDelayCompensation(6, record), 0);
    EXPECT_NEAR(record.effectivedelaycompensation.value, 500.0F, 0.01);

    // Turning the compensation off must also bring the register back to 0, not leave the earlier
    // delay standing.
    channel(6).adcphasecompensation = kNotUsed;
    EXPECT_EQ(updater.updateSampleDelay(6), 0);
    EXPECT_EQ((reg(0x324) >> 16) & 0xFF, 0u);
    record = channel(6);
    EXPECT_EQ(updater.updateEffectiveDelayCompensation(6, record), 0);
    EXPECT_FALSE(record.effectivedelaycompensation.isValid()) << "the empty result, the request being valid";
}

TEST_F(SubUpdater, TheIIRUpdateStopsAtTheAnalogChannelCount)
{
    // Channel 6 still has a record, so the refusal comes from the lowered count and not from a
    // missing entry.
    front.record().m_channel_counts.ai = 4;
    EXPECT_EQ(updater.updateAiQorinIIR(6, 1.0, IIRFilterSetup {}), ERR_INVALID_CHANNEL_NO);
    EXPECT_TRUE(front.bus.writes().empty());
    EXPECT_FALSE(updater.updateWhenDisabled(0));
    // A high-pass value above zero makes the channel AC coupled.
    channel(0).hpfilter_val = 0.5F;
    EXPECT_TRUE(updater.determineCoupling(0));
}

} // namespace sub_updater_test
