/*
 * Checks how calibration data is chosen and computed for an output channel. A small EEPROM
 * document is held in memory, and channel properties steer the lookup: the output mode picks the
 * method and ADC node, then the range unit picks a range inside that node. The correction tests
 * use no EEPROM node and work from the channel's hardware and amplifier ranges alone.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/cal_access_47xx_ao.h"

#include "ao_47xx_board_fixture.h"

#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace cal_access_47xx_ao_test {

using namespace qorin_47xx_ao;

// The N attributes label the ranges so a test can tell which one was found. Base calibration
// exists for AI2 alone, so lookups for other channels come back empty.
constexpr const char* kEeprom =
    "<BaseEEPROM><CalMethod>"
    "<AI_ADC Tag='HighSpeed'><Range><ID0>10</ID0></Range></AI_ADC>"
    "<AI_ADC Tag='HighResolution'><Range><ID0>5</ID0></Range></AI_ADC>"
    "</CalMethod><BaseCal><AI2>"
    "<ADC Tag='HighSpeed'><Range Tag='Voltage' N='speed volts'/><Range Tag='Current' N='speed amperes'/>"
    "<Range Tag='V' N='speed other'/></ADC>"
    "<ADC Tag='HighResolution'><Range Tag='Voltage' N='resolution volts'/></ADC>"
    "</AI2></BaseCal></BaseEEPROM>";

class Ao47xxCalAccess : public ::testing::Test, public ao_47xx_test::Ao47xxBoard {
protected:
    Ao47xxCalAccess() { EXPECT_TRUE(eeprom.load_string(kEeprom)); }

    pugi::xml_node root() const { return eeprom.document_element(); }
    std::string rangeOf(int c)
    {
        // Follows the order of use: the ADC node found for the channel is the parent in which the
        // range is sought. A null pugixml node yields an empty attribute value, so a missing range
        // fails the comparison without a crash.
        const pugi::xml_node adc = cal.getBaseCalNode(c, root().child("BaseCal"));
        return cal.getRangeNode(c, adc).attribute("N").value();
    }
    // A channel with its hardware range r over the amplifier range lo..hi, unity corrections.
    void ranges(int c, float r, float lo, float hi)
    {
        channel(c).HWRangeNode0 = {0, r};
        channel(c).HWRangeNode1 = {};
        channel(c).HWRangeMin = lo;
        channel(c).HWRangeMax = hi;
        channel(c).SpecialGain = 1.0F;
        channel(c).SpecialOffset = 0.0F;
    }

    pugi::xml_document eeprom;
    cal::CalAccess_47xxAO cal {0};
};

TEST_F(Ao47xxCalAccess, OutputModeChoosesMethodAndBaseCalibration)
{
    // A mode that is not set falls back to HighSpeed, like mode 0.
    for (const auto& [outputMode, tag, range] :
         {std::tuple {1u, "HighResolution", "5"}, std::tuple {0u, "HighSpeed", "10"}, std::tuple {kNotSet, "HighSpeed", "10"}}) {
        channel(2).OutputMode = outputMode;
        channel(2).rangeunit = kVolt;
        EXPECT_EQ(cal::get47xxOutputModeTag(0, 2), tag);
        EXPECT_EQ(std::string(cal.getCalMethodNode(2, root()).child("Range").child_value("ID0")), range);
        EXPECT_EQ(rangeOf(2), outputMode == 1 ? "resolution volts" : "speed volts");
    }
    EXPECT_FALSE(cal.getBaseCalNode(3, root().child("BaseCal"))) << "no AI3";
}

TEST_F(Ao47xxCalAccess, RangeUnitChoosesTheRange)
{
    channel(2).OutputMode = kHighSpeed;
    // 0x10000 and 0x11003 differ in their low 16 bits yet both give Voltage, while 0x11003 and
    // 0x21003 share those bits and give different ranges. A unit that is neither takes the range
    // tagged V.
    for (const auto& [unit, range] : {std::pair {0x10000u, "speed volts"}, std::pair {0x11003u, "speed volts"},
                                      std::pair {0x21003u, "speed amperes"}, std::pair {0x40000u, "speed other"}}) {
        channel(2).rangeunit = unit;
        EXPECT_EQ(rangeOf(2), range) << std::hex << unit;
    }
    EXPECT_FALSE(cal.getRangeNode(2, {}));
}

TEST_F(Ao47xxCalAccess, CorrectionOfTheOutputPath)
{
    // 7.0 is no expected result, so a value left unwritten would show.
    double out[2] = {7.0, 7.0};
    ranges(1, 10.0F, -10.0F, 10.0F);
    EXPECT_EQ(cal.determineCalData(0, 1, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_DOUBLE_EQ(out[1], 0.0);

    // The amplifier range now spans 10 instead of 20, and the gain halves from 1.0 to 0.5. It is
    // no longer centred on 0, which brings in an offset, here 2^23 - 1.
    ranges(1, 10.0F, 0.0F, 10.0F);
    EXPECT_EQ(cal.determineCalData(0, 1, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    EXPECT_EQ(static_cast<float>(out[1]), 8388607.0F);
}

TEST_F(Ao47xxCalAccess, NoCorrectionWithoutRanges)
{
    double out[2] = {7.0, 7.0};
    ranges(1, 10.0F, 5.0F, 5.0F);
    EXPECT_EQ(cal.determineCalData(0, 1, out), ERR_INTERNAL_ERROR) << "an empty amplifier range";
    // Restores a valid amplifier range, so the missing hardware range is the sole cause of the
    // next error.
    ranges(1, 10.0F, -10.0F, 10.0F);
    channel(1).HWRangeNode0 = {};
    EXPECT_EQ(cal.determineCalData(0, 1, out), ERR_INTERNAL_ERROR) << "no hardware range";
    // Neither failure touches the output array.
    EXPECT_EQ(out[0], 7.0);
    EXPECT_EQ(out[1], 7.0);
}

} // namespace cal_access_47xx_ao_test
