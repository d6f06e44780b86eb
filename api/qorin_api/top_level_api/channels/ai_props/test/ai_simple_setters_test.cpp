/*
 * Runs the text setters of the plain list properties (filter types and orders, input impedance,
 * ADC mode, zero padding, powers) against two small XML modes. Channel 0's mode lists the accepted
 * values, channel 1's mode lacks those nodes, and channel 2 has no mode, which gives the tests
 * their good, refused and failing lookups. A call passes the address check, the not-used check,
 * the node lookup, the value check and the comparison with the stored value, in that order. The
 * changed flag, the developer log and the updater's call list show how far it got.
 */
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_setter_test_support.h"
#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace ai_simple_setters_test {

using namespace ai_setter_test;

using Record = tagBOARD_AI_CHANNEL_PROP;
using TextSetter = int32_t (*)(int32_t, int32_t, const std::string&);

// Channel 0 lists filter types Bessel and Butterworth, orders 2 and 4, the input impedances
// High and 1M, ADC mode 3, the zero-padding modes Short and Input (as their words) and powers
// in VA; channel 1's mode has none of them.
constexpr const char* kSimpleSettersMode =
    R"(<Mode Mode="Voltage">
         <lpfilter_type><ID0>Bessel</ID0><ID1>Butterworth</ID1></lpfilter_type>
         <lpfilter_order><ID0>2</ID0><ID1>4</ID1></lpfilter_order>
         <hpfilter_order><ID0>2</ID0><ID1>4</ID1></hpfilter_order>
         <iirfilter_type><ID0>Bessel</ID0><ID1>Butterworth</ID1></iirfilter_type>
         <iirfilter_order><ID0>2</ID0><ID1>4</ID1></iirfilter_order>
         <inputimpedance><ID0>High</ID0><ID1>1M</ID1></inputimpedance>
         <adcmode><ID0>3</ID0></adcmode>
         <zeropaddingmode><ID0>Short</ID0><ID1>Input</ID1></zeropaddingmode>
         <powerpeak Unit="VA"><ID0>2</ID0><ID1>Auto</ID1></powerpeak>
         <powercontinous Unit="VA"><ID0>1</ID0></powercontinous>
       </Mode>)";

class AiSimpleSetters : public LoggedModeBoard {
protected:
    // The base must run first: it starts a fresh developer log, and the tests count lines in it.
    void SetUp() override
    {
        LoggedModeBoard::SetUp();
        loadMode(0, kSimpleSettersMode);
        // A mode that exists but holds a range and nothing else, so a lookup on channel 1 fails
        // for the missing node and not for a missing mode.
        loadMode(1, R"(<Mode Mode="Voltage"><range Unit="V"><ID0>10</ID0></range></Mode>)");
        updater = std::make_shared<qn_testing::FakeChannelUpdateAI>();
        setUpdater(updater);
    }

    // Kept beside the board's copy of the pointer so that tests can read the recorded calls.
    std::shared_ptr<qn_testing::FakeChannelUpdateAI> updater;
};

// Words are matched without regard to case, and the stored number is a code, not the place in the
// list: "1M" is ID1 in the mode but is stored as 2. Orders are read as integers, so " 4.5" skips
// the blank, stops at the point and gives 4.
TEST_F(AiSimpleSetters, TextFormsStoreListedValues)
{
    using R = Record;
    const struct {
        const char* what;
        TextSetter setter;
        const char* text;
        // A member pointer lets one loop read back whichever field the row's setter writes.
        uint32_t Record::*member;
        int32_t result;
        uint32_t stored;
    } cases[] = {
        {"type word", ai_rows::setter("lpfilter_type"), "butterworth", &R::lpfilter_type, 0, 1},
        {"type not listed", ai_rows::setter("lpfilter_type"), "Chepyshev", &R::lpfilter_type,
         ERROR_AI_LPFILTER_TYPE_NOT_VALID, 0},
        {"type of another kind", ai_rows::setter("lpfilter_type"), "TypeK", &R::lpfilter_type,
         ERROR_AI_LPFILTER_TYPE_NOT_VALID, 0},
        {"order", ai_rows::setter("lpfilter_order"), "4", &R::lpfilter_order, 0, 4},
        {"order read as %d", ai_rows::setter("lpfilter_order"), " 4.5", &R::lpfilter_order, 0, 4},
        {"order not a number", ai_rows::setter("lpfilter_order"), "four", &R::lpfilter_order,
         ERROR_AI_LPFILTER_ORDER_NOT_VALID, 0},
        {"high-pass order not listed", ai_rows::setter("hpfilter_order"), "3", &R::hpfilter_order,
         ERROR_AI_HPFILTER_ORDER_NOT_VALID, 0},
        {"input impedance", ai_rows::setter("inputimpedance"), "1M", &R::inputimpedance, 0, 2},
        {"adc mode", ai_rows::setter("adcmode"), "3", &R::adcmode, 0, 3},
        {"adc mode signed", ai_rows::setter("adcmode"), "-3", &R::adcmode, ERROR_AI_ADCMODE_NOT_VALID, 0},
        {"adc mode not listed", ai_rows::setter("adcmode"), "4", &R::adcmode, ERROR_AI_ADCMODE_NOT_VALID, 0},
        {"zero padding input type", ai_rows::setter("zeropaddingmode"), "Input", &R::zeropaddingmode, 0, 2},
        {"zero padding not listed", ai_rows::setter("zeropaddingmode"), "DIFF", &R::zeropaddingmode,
         ERROR_AI_ZEROPADDINGMODE_NOT_VALID, 0},
    };
    for (const auto& c : cases) {
        // Clears what the case before stored, so a 0 after a refusal is this starting value. The
        // mode code is wiped as well and must be set again, or the setter could not find the
        // channel's mode.
        channel(0) = Record {};
        channel(0).Mode = kVoltage;
        changed(0) = 0;
        EXPECT_EQ(c.setter(0, 0, c.text), c.result) << c.what;
        EXPECT_EQ(channel(0).*c.member, c.stored) << c.what;
        // Every accepted case stores something other than the initial 0, so success and a raised
        // flag go together here. Equal values are the subject of UnchangedValues.
        EXPECT_EQ(changed(0), c.result == 0 ? 1 : 0) << c.what;
    }
}

// Each group is set up so that a later step would fail too; the code that comes back therefore
// tells which step ran first.
TEST_F(AiSimpleSetters, FrameStepsInOrder)
{
    // Address checks come first, also before a missing node.
    using Address = std::tuple<int, int, int32_t>;
    for (const auto& [board, ch, result] :
         {Address {129, 0, ERR_BOARD_NOT_FOUND}, Address {-1, 0, ERR_BOARD_NOT_FOUND},
          Address {0, 32, ERR_AI_CHANNEL_NOT_VALID}, Address {0, -1, ERR_AI_CHANNEL_NOT_VALID}})
        EXPECT_EQ(ai_rows::setter("hpiirfilter_type")(board, ch, "Bessel"), result) << board << "/" << ch;

    // Not used: the warning, before the node lookup.
    channel(1).SensorType = kNotUsedCode;
    EXPECT_EQ(ai_rows::setter("SensorType")(0, 1, "TypeK"), WARNING_AI_SENSORTYPE_NOT_USED);
    // A scalar carries the marker in its float value and keeps its normal unit, whereas an integer
    // member such as SensorType holds the marker as a code.
    channel(1).powerpeak = {kNotUsedFloat, kVoltAmpereUnit};
    EXPECT_EQ(ai_rows::setter("powerpeak")(0, 1, "2 VA"), WARNING_AI_POWERPEAK_NOT_USED);
    EXPECT_EQ(changed(1), 0);
    // The log must still be empty at this point, because the lines below are picked by their
    // position.
    EXPECT_TRUE(linesWith(devLog, "not found").empty());

    // No node: the row's message.
    EXPECT_EQ(ai_rows::setter("SensorType")(0, 2, "TypeK"), ERR_INTERNAL_ERROR) << "channel without a mode";
    EXPECT_EQ(ai_rows::setter("adcmode")(0, 1, "3"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(ai_rows::setter("zeropaddingmode")(0, 1, "Short"), ERR_INTERNAL_ERROR);
    // Channel 0's mode does list Bessel, so this failure comes from the mode code, which leads to
    // no mode.
    channel(0).Mode = 0xffff; // a code without a name
    EXPECT_EQ(ai_rows::setter("lpfilter_type")(0, 0, "Bessel"), ERR_INTERNAL_ERROR);
    const auto lines = linesWith(devLog, "not found");
    // One line for each of the four failed lookups, in call order. An assertion that ends the test
    // is needed, since the indexes below would otherwise run past a shorter list.
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_NE(lines[0].find("Mode not found"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("AdcMode not found"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("ZeroPaddingMode not found"), std::string::npos) << lines[2];
}

// Storing an equal value is not the same for all rows, and the flag is what tells them apart: it
// stays 0 for the filter type but is raised for zero padding and power.
TEST_F(AiSimpleSetters, UnchangedValues)
{
    // Most rows answer 0 and keep the flag; the powers and the zero padding store again.
    channel(0).lpfilter_type = 1;
    EXPECT_EQ(ai_rows::setter("lpfilter_type")(0, 0, "Butterworth"), 0);
    EXPECT_EQ(changed(0), 0);
    channel(0).zeropaddingmode = 2;
    EXPECT_EQ(ai_rows::setter("zeropaddingmode")(0, 0, "Input"), 0);
    EXPECT_EQ(changed(0), 1);
    changed(0) = 0;
    channel(0).powercontinous = {1.0F, kVoltAmpereUnit};
    EXPECT_EQ(ai_rows::setter("powercontinous")(0, 0, "1 VA"), 0);
    EXPECT_EQ(changed(0), 1);
    // The value check precedes the unchanged test.
    channel(0).lpfilter_order = 3;
    // The order 3 equals the stored one but is not among the listed 2 and 4, so it is refused
    // rather than answered with 0.
    EXPECT_EQ(ai_rows::setter("lpfilter_order")(0, 0, "3"), ERROR_AI_LPFILTER_ORDER_NOT_VALID);
}

// A power is a number with its unit or a word the mode lists. "Auto" is listed for powerpeak and
// is stored as a marker with the plain unit; "Off" is a known word too, but is refused because the
// list lacks it.
TEST_F(AiSimpleSetters, PowerTexts)
{
    EXPECT_EQ(ai_rows::setter("powerpeak")(0, 0, "Auto"), 0);
    EXPECT_EQ(channel(0).powerpeak.value, kAutoFloat);
    EXPECT_EQ(channel(0).powerpeak.unit, UNIT_PLAIN);
    // A number after a word must bring the unit back: the record goes from plain to VA.
    EXPECT_EQ(ai_rows::setter("powerpeak")(0, 0, "2VA"), 0);
    EXPECT_EQ(channel(0).powerpeak.unit, kVoltAmpereUnit);
    EXPECT_EQ(ai_rows::setter("powerpeak")(0, 0, "2"), ERROR_AI_POWERPEAK_NOT_VALID) << "a bare number";
    EXPECT_EQ(ai_rows::setter("powerpeak")(0, 0, "2 parsec"), ERROR_AI_POWERPEAK_NOT_VALID);
    EXPECT_EQ(ai_rows::setter("powerpeak")(0, 0, "Off"), ERROR_AI_POWERPEAK_NOT_VALID) << "not listed";
    EXPECT_EQ(ai_rows::setter("powercontinous")(0, 0, "On"), ERROR_AI_POWERCONTINOUS_NOT_VALID)
        << "another word reaches the record form without a unit";
    // Left from "2VA": none of the refused texts changed the unit.
    EXPECT_EQ(channel(0).powerpeak.unit, kVoltAmpereUnit);
}

// The updater is asked for a new delay when an IIR type or order really changes and the board has
// an analog rate. An equal value, a refused one or a change to another filter adds no call.
TEST_F(AiSimpleSetters, IirChangesRefreshTheEffectiveDelay)
{
    // Needed before the first change, because with a rate of 0 the updater is not asked and the
    // call list would stay empty.
    board().setAnalogRate(0, 1000.0);
    EXPECT_EQ(ai_rows::setter("iirfilter_type")(0, 0, "Butterworth"), 0);
    EXPECT_EQ(updater->calls, (std::vector<std::string> {"delay 0"}));
    EXPECT_EQ(ai_rows::setter("iirfilter_type")(0, 0, "Butterworth"), 0) << "unchanged";
    EXPECT_EQ(ai_rows::setter("iirfilter_order")(0, 0, "3"), ERROR_AI_IIRFILTER_ORDER_NOT_VALID);
    EXPECT_EQ(ai_rows::setter("iirfilter_order")(0, 0, "4"), 0);
    // The second entry belongs to the order 4; the repeated type and the refused order 3 left no
    // trace.
    EXPECT_EQ(updater->calls, (std::vector<std::string> {"delay 0", "delay 0"}));
    EXPECT_EQ(ai_rows::setter("lpfilter_type")(0, 0, "Butterworth"), 0);
    EXPECT_EQ(updater->calls.size(), 2U) << "other filters do not refresh";

    board().setAnalogRate(0, 0.0);
    // A real change from Butterworth back to Bessel, so it is the missing rate alone that keeps
    // the updater out. The type is stored nevertheless.
    EXPECT_EQ(ai_rows::setter("iirfilter_type")(0, 0, "Bessel"), 0);
    EXPECT_EQ(updater->calls.size(), 2U) << "without a rate the updater is not asked";
    EXPECT_EQ(channel(0).iirfilter_type, 0U);
}

} // namespace ai_simple_setters_test
