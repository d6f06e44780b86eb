/*
 * Checks how TEDS templates 55, 56 and 57 become calibration registers, using a simulated board
 * that records each register write. A test stores templates for a channel, calls writeCalData and
 * then reads the registers or the write log. Template 57 is covered in two fixtures, one for the
 * current-transformer module with two range tables and one for the other amplifier types with
 * four. The hardware range, calibration method, shunt query and gain register encoding have tests
 * of their own.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/cal_access_power.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/power_range_cal.h"

#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_registry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace power_cal_test {

using cal::CalAccess_73xxPower;
using power_range_cal::calc_gain_register;
using power_range_cal::PowerRangeCalContext;
using power_range_cal::RangeRecord;

// Each channel has an offset and a gain register, 8 bytes apart from the next channel's: channel 3
// uses 0x118 and 0x11C.
constexpr uint32_t kOffset0 = 0x100;
constexpr uint32_t kGain0 = 0x104;

std::string property(const std::string& name, const std::string& value)
{
    return "<Property Name='" + name + "'>" + value + "</Property>";
}

// Four properties of one table; an empty suffix gives the template-55/56 names.
std::string table(const std::string& suffix, double adcMin, double adcMax, double dispMin, double dispMax)
{
    // std::to_string writes six decimals, which is enough for the values used here: 1677721.5
    // becomes 1677721.500000.
    const auto text = [](double v) { return std::to_string(v); };
    return property("AdcMinValue" + suffix, text(adcMin)) + property("AdcMaxValue" + suffix, text(adcMax)) +
           property("AdcDisplayedMinValue" + suffix, text(dispMin)) +
           property("AdcDisplayedMaxValue" + suffix, text(dispMax));
}

class PowerCalAccess : public ::testing::Test {
protected:
    // With eight inputs, channel 8 is the first number out of range.
    PowerCalAccess() { front.record().m_channel_counts.ai = 8; }

    // Adds a template to the channel's TEDS data.
    void addTemplate(int channel, int number, const std::string& properties)
    {
        // The text grows with each call and the document is rebuilt from all of it, so a channel
        // can carry several templates.
        templates_[channel] += "<Template Number='" + std::to_string(number) + "'>" + properties + "</Template>";
        pugi::xml_document data;
        data.load_string(("<AI><TEDSData><TEDSInfo>" + templates_[channel] + "</TEDSInfo></TEDSData></AI>").c_str());
        front.board().storeTedsChannelData(channel, data.document_element());
    }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return front.channel(c); }
    uint32_t reg(uint32_t offset) const { return front.bus.value(1, offset); }

    qn_testing::FrontEndBoard front;
    CalAccess_73xxPower access;

private:
    std::map<int, std::string> templates_;
};

TEST_F(PowerCalAccess, TemplateFiftyFiveTwoPointLine)
{
    // A special gain of 1 and offset of 0 let the expected registers follow from the table alone.
    channel(2).SpecialGain = 1.0F;
    channel(2).SpecialOffset = 0.0F;
    addTemplate(2, 55, table("", 0, 16777215, -10, 10));
    addTemplate(2, 57, property("AmplifierType", "13") + table("0", 0, 1, 0, 10) + table("1", 0, 1, 0, 100));
    // The gain register takes 1 / gain = 838860.75, beyond 14 halvings: reported, still written.
    EXPECT_EQ(access.writeCalData(0, 2), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(reg(kOffset0 + 16), 0x7FFFFFu) << "8388607.5 limited; template 55 wins over 57";
    EXPECT_EQ(front.bus.writesTo(1, kGain0 + 16).size(), 1u);

    channel(1).SpecialGain = 1.0F;
    channel(1).SpecialOffset = 0.0F;
    // Equal ADC and displayed spans starting at 0 give a gain of 1 and an offset of 0.
    addTemplate(1, 56, table("", 0, 10, 0, 10));
    EXPECT_EQ(access.writeCalData(0, 1), 0);
    EXPECT_EQ(reg(kGain0 + 8), 0x7FFFFu) << "unity: a mantissa of 524287 after no halving";
    EXPECT_EQ(reg(kOffset0 + 8), 0u);
}

TEST_F(PowerCalAccess, TemplateFiftySixWithoutAdcSpanOrNumbersWritesNothing)
{
    // The rows are a table without an ADC span, which would mean a division by zero, one without
    // the displayed maximum, and one whose number is followed by a letter. The text must be a
    // number as a whole, so 1x is not read as 1.
    const struct {
        std::string properties;
        int expected;
    } cases[] = {
        {table("", 5, 5, -10, 10), ERR_PARAM_INVALID},
        {property("AdcMinValue", "0") + property("AdcMaxValue", "1") + property("AdcDisplayedMinValue", "0"),
         ERROR_TEDS_DATA_INVALID},
        {property("AdcMinValue", "0") + property("AdcMaxValue", "1x") + property("AdcDisplayedMinValue", "0") +
             property("AdcDisplayedMaxValue", "1"),
         ERROR_TEDS_DATA_INVALID},
    };
    int ch = 0;
    for (const auto& c : cases) {
        // Each row gets its own channel, because addTemplate would keep the previous row's
        // template on a shared one.
        addTemplate(ch, 56, c.properties);
        front.bus.clearLog();
        EXPECT_EQ(access.writeCalData(0, ch), c.expected) << ch;
        EXPECT_TRUE(front.bus.writes().empty()) << ch;
        ++ch;
    }
}

TEST_F(PowerCalAccess, BadBoardOrChannelAndTheFixedRangeOfAdcModeOne)
{
    EXPECT_EQ(access.writeCalData(0, 8), ERR_INTERNAL_ERROR);
    EXPECT_EQ(access.writeCalData(129, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(access.writeCalData(0, -1), ERR_INTERNAL_ERROR);
    // The starting ID of 5 shows that the failing call itself sets -1.
    _sValNode out {5, 1.0F};
    EXPECT_EQ(access.getHWRange(0, 8, 1, out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(out.ID, -1);
    channel(1).adcmode = 1;
    for (const int kind : {1, 2}) {
        // Cleared so that the second kind cannot pass on the first one's result.
        out = {};
        EXPECT_EQ(access.getHWRange(0, 1, kind, out), 0);
        EXPECT_EQ(out.ID, 0);
        EXPECT_EQ(out.fVal, 10.0F);
    }
}

TEST_F(PowerCalAccess, CalibrationMethodByTheChannelsTagEvenWithQuotes)
{
    pugi::xml_document eeprom;
    // Pasted into an XPath string, the tag of AI3 would close the quotes and add a condition that
    // is true for every node, so the first method, N='1', would be found instead of N='3'.
    eeprom.load_string("<E><BaseCal><AI3><ADC Tag=\"x' or '1'='1\"/></AI3><AI4><ADC Tag='B'/></AI4></BaseCal>"
                       "<CalMethod><AI_ADC Tag='A' N='1'/><AI_ADC Tag='B' N='2'/>"
                       "<AI_ADC Tag=\"x' or '1'='1\" N='3'/></CalMethod></E>");
    const pugi::xml_node root = eeprom.document_element();
    EXPECT_EQ(std::string(access.getCalMethodNode(4, root).attribute("N").value()), "2");
    EXPECT_EQ(std::string(access.getCalMethodNode(3, root).attribute("N").value()), "3") << "compared, not queried";
    EXPECT_FALSE(access.getCalMethodNode(5, root)) << "no tag, no method";
}

TEST_F(PowerCalAccess, OnlyACurrentTransformerModuleIsNotMeasuredViaShunt)
{
    EXPECT_TRUE(access.isCurrentViaShunt(0, 0)) << "no TEDS data";
    addTemplate(1, 57, property("AmplifierType", "13"));
    // Type 12 comes in the same template as type 13, so the answer depends on the type and not on
    // the template being there.
    addTemplate(2, 57, property("AmplifierType", "12"));
    EXPECT_FALSE(access.isCurrentViaShunt(0, 1));
    EXPECT_TRUE(access.isCurrentViaShunt(0, 2));
}

TEST(PowerGainRegister, MantissaAndHalvings)
{
    // A gain of 45 is halved once to 22.5, and 22.5 * 524287 = 11796457.5 is cut to 0xB3FFE9 with
    // a 1 in the top byte. A gain of 30 * 16384 is still 30 after 14 halvings and is refused,
    // while 29.5 * 16384 just fits. Staying below 30 keeps the mantissa within its 24 bits.
    const struct {
        double gain;
        uint32_t word;
        int error;
    } cases[] = {
        {1.0, 0x7FFFF, 0},
        {45.0, 0x01B3FFE9, 0},
        {-1.0, 0xFFFFFF, ERR_INTERNAL_ERROR},
        {1e6, 0xFFFFFF, ERR_INTERNAL_ERROR},
        {30.0 * 16384, 0xFFFFFF, ERR_INTERNAL_ERROR},
        {29.5 * 16384, (14u << 24) | static_cast<uint32_t>(29.5 * 524287.0), 0},
        {std::nan(""), 0xFFFFFF, ERR_INTERNAL_ERROR},
        {1e300, 0xFFFFFF, ERR_INTERNAL_ERROR},
    };
    for (const auto& c : cases) {
        // The starting value of -1 shows that success writes 0 to the error as well.
        int error = -1;
        EXPECT_EQ(calc_gain_register(c.gain, error), c.word) << c.gain;
        EXPECT_EQ(error, c.error) << c.gain;
    }
}

constexpr double kAdcSpan = 1677721.5;

class SubCtCalibration : public PowerCalAccess {
protected:
    void SetUp() override
    {
        // An ADC span of a tenth of the full scale: an lsb of 0.1 (in millionths).
        addTemplate(3, 57, property("AmplifierType", "13") + table("0", 0, kAdcSpan, -10, 10) +
                               table("1", 0, kAdcSpan, -100, 100));
    }
};

// A range of 5 is covered by both displayed maxima, 10 and 100, and takes the second table because
// the last match wins. A range of 200 is covered by neither.
TEST_F(SubCtCalibration, TheLastRangeThatCoversTheAmplifierRange)
{
    // The application gain: disp_span 200 / (2 * range) / (200 / kAdcSpan).
    const struct {
        float range;
        int expected;
    } cases[] = {
        {5.0F, 0},  // both match
        {50.0F, 0}, // only the second
        {200.0F, ERR_INTERNAL_ERROR},
    };
    for (const auto& c : cases) {
        channel(3).AmplRange = c.range;
        // Cleared for each row, since the checks below compare the complete list of writes to a
        // register.
        front.bus.clearLog();
        EXPECT_EQ(access.writeCalData(0, 3), c.expected) << c.range;
        if (c.expected != 0) {
            EXPECT_TRUE(front.bus.writesTo(1, kGain0 + 24).empty());
            continue;
        }
        int error = 0;
        const double gain = (-100.0 - 100.0) / (0.0 - kAdcSpan);
        // For a range of 50 the gain is 2 / (200 / 1677721.5) = 16777.2, or about 16.4 after ten
        // halvings. For a range of 5 it is ten times that, or about 20.5 after thirteen.
        EXPECT_EQ(front.bus.writesTo(1, kGain0 + 24),
                  (std::vector<uint32_t> {calc_gain_register(200.0 / (2.0 * c.range) / gain, error)}))
            << "the second range chosen";
        EXPECT_EQ(error, 0);
        // The offset -100 over the lsb of 0.1.
        EXPECT_EQ(front.bus.writesTo(1, kOffset0 + 24), (std::vector<uint32_t> {1000}));
        EXPECT_EQ(reg(0x350), 3u);
    }
}

// A compensation of the range's kind shifts both displayed ends, hence the offset register
// (in the range unit: 5000 mV are 5 V); another kind counts as none.
TEST_F(SubCtCalibration, TheOffsetCompensationShiftsTheOffsetRegister)
{
    channel(3).AmplRange = 50.0F;
    channel(3).rangeunit = 0x10000;
    channel(3).OffsetCompensation = {5000.0F, 0x11003};
    EXPECT_EQ(access.writeCalData(0, 3), 0);
    EXPECT_EQ(reg(kOffset0 + 24), 950u) << "the offset -95 over the lsb of 0.1";
    // The register held 950 from the previous call, so 1000 shows that the offset is computed anew
    // without the compensation.
    channel(3).OffsetCompensation = {5.0F, 0x20000};
    EXPECT_EQ(access.writeCalData(0, 3), 0);
    EXPECT_EQ(reg(kOffset0 + 24), 1000u);
}

TEST_F(PowerCalAccess, ATableThatIsNotANumberIsSkipped)
{
    addTemplate(3, 57, property("AmplifierType", "13") + table("0", 0, 16777215, -10, 10) +
                           property("AdcMinValue1", "zero") + property("AdcMaxValue1", "1") +
                           property("AdcDisplayedMinValue1", "0") + property("AdcDisplayedMaxValue1", "100"));
    // The intact first table would cover a range of 5, but the type-13 step needs exactly two
    // records and the second one is skipped.
    channel(3).AmplRange = 5.0F;
    EXPECT_EQ(access.writeCalData(0, 3), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(front.bus.writesTo(1, kGain0 + 24).empty());
}

class RangeCalibration : public PowerCalAccess {
protected:
    void SetUp() override
    {
        std::string tables = property("AmplifierType", "2");
        for (int i = 0; i < 4; ++i) {
            // The four tables have displayed maxima of 1, 10, 100 and 1000.
            const double full = std::pow(10.0, i);
            tables += table(std::to_string(i), 0, 16777215, -full, full);
        }
        addTemplate(5, 57, tables);
        channel(5).SmallRangeSampleCount = 1000.0F;
    }
};

TEST_F(RangeCalibration, WordsThresholdsAndSampleCount)
{
    EXPECT_EQ(access.writeCalData(0, 5), 0);
    EXPECT_EQ(reg(0x350), 5u);
    EXPECT_EQ(reg(0x358), 1000u);
    // The channel's own pair stays neutral here because the scaling is in the per-range words.
    EXPECT_EQ(reg(kOffset0 + 40), 0u);
    EXPECT_EQ(reg(kGain0 + 40), 0x7FFFFu);
    for (uint32_t i = 0; i < 4; ++i) {
        // Each range's zero lies half its span above its minimum: 8388607.5 counts.
        const uint32_t offset = reg(0x380 + 8 * i);
        // The half count may be rounded either way, so both neighbours are accepted.
        EXPECT_TRUE(offset == 0x7FFFFF || offset == 0x800000) << std::hex << offset << " " << i;
    }
    // Range 2's ends over range 1's line (zero at 8388607.5 counts, 10 a half span):
    // 8388607.5 -/+ 100 / 20 * 16777215 ... rounded, bits 8-23 into bits 16-31.
    const auto threshold = [](double displayed, double full) {
        const double d = -full * 16777215.0 / (2.0 * full);
        return static_cast<uint32_t>((static_cast<uint32_t>(std::llround(displayed - d)) >> 8) << 16);
    };
    EXPECT_EQ(reg(0x364), threshold(-100.0, 10.0));
    EXPECT_EQ(reg(0x360), threshold(100.0, 10.0));
    // Fixed words beside the computed ones: the two thresholds fall into neighbouring steps,
    // 0x8000 and 0x7FFF, around mid-scale.
    EXPECT_EQ(reg(0x360), 0x80000000u);
    EXPECT_EQ(reg(0x364), 0x7FFF0000u);
}

TEST_F(RangeCalibration, AutoRangingExponentsAndUnityWord)
{
    // A gain of 1.0 (ADC span equal to the displayed span): w = 0x80000.
    std::string tables = property("AmplifierType", "2");
    for (int i = 0; i < 4; ++i)
        tables += table(std::to_string(i), 0, 16, 0, 16);
    addTemplate(6, 57, tables);
    channel(6).SmallRangeSampleCount = 1.0F;
    EXPECT_EQ(access.writeCalData(0, 6), 0);
    EXPECT_EQ(reg(0x384), 0x00080000u);
    channel(6).AutoRanging = 1;
    EXPECT_EQ(access.writeCalData(0, 6), 0);
    // With auto-ranging, range i is divided by 10 to the power i, and the exponent is the smallest
    // power of two that reaches that divisor: 16 for 10, 128 for 100 and 1024 for 1000. For range
    // 1 the mantissa is 524288 * 16 / 10, cut to 838860.
    const uint32_t exponents[] = {0, 4, 7, 10};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t word = reg(0x384 + 8 * i);
        EXPECT_EQ(word >> 24, exponents[i]) << i;
        EXPECT_EQ(word & 0xFFFFFF, static_cast<uint32_t>(std::ldexp(524288.0, static_cast<int>(exponents[i])) /
                                                         std::pow(10.0, i)))
            << i;
    }
}

TEST_F(RangeCalibration, SampleCountNotUsedFailsAfterEverythingElse)
{
    channel(5).SmallRangeSampleCount = static_cast<float>(SYMBOL_PARAM_NOT_USED);
    // A preset value makes it visible that the sample count register is left alone.
    front.bus.preset(1, 0x358, 77);
    EXPECT_EQ(access.writeCalData(0, 5), ERR_INTERNAL_ERROR);
    EXPECT_EQ(reg(0x358), 77u);
    EXPECT_EQ(reg(kGain0 + 40), 0x7FFFFu) << "the rest written";
}

TEST_F(RangeCalibration, ChannelEightAndRefusedWrites)
{
    // With sixteen inputs channel 8 exists on the board, so this is not the out-of-range refusal
    // tested above.
    front.record().m_channel_counts.ai = 16;
    addTemplate(8, 57, property("AmplifierType", "2"));
    front.bus.clearLog();
    EXPECT_EQ(access.writeCalData(0, 8), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(front.bus.writes().empty()) << "not even the channel select";

    front.bus.failWrites(1, 0x360);
    EXPECT_EQ(access.writeCalData(0, 5), ERR_INTERNAL_ERROR) << "a refused threshold is reported";
    front.bus.allowWrites(1, 0x360);
    // The call before left 5 in the select register, so the next one skips that write and does not
    // meet the refusal.
    front.bus.failWrites(1, 0x350);
    EXPECT_EQ(access.writeCalData(0, 5), 0) << "already selected: not written again";
    // Another channel is now selected, so the select has to be written. It is refused, and no
    // calibration word may follow, as it would go to channel 1.
    front.bus.preset(1, 0x350, 1);
    front.bus.clearLog();
    EXPECT_EQ(access.writeCalData(0, 5), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(front.bus.writes().empty());
}

} // namespace power_cal_test
