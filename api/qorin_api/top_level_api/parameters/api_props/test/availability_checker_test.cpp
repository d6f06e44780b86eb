/*
 * Evaluates availability expressions over settings that are read from a board through the text
 * interface. Recorded property handlers stand in for the board's real ones: they answer fixed
 * texts and keep a list of calls, so the tests check both the values and the number of reads.
 * setVariables binds each setting's number to a quoted name, evaluate computes with those names,
 * and isElementAvailable does both for one element of a property. Whatever cannot be read or
 * parsed becomes NaN, which leaves an element available.
 */
#include "qorin_api/top_level_api/parameters/api_props/availability_checker.h"

#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace availability_checker_test {

class AvailabilityCheckerTest : public ::testing::Test {
protected:
    AvailabilityCheckerTest()
    {
        deviceTable().count = 1;
        boards_.record(0).m_acq_prop_used = 1;
        boards_[0].ai = 1;
        // Answers are keyed by the full item text that the checker asks for, unit included; a
        // setting without a unit is asked for with empty brackets, "asUnit()".
        handlers_.setAnswer("Rate[asUnit(Hz)]", "1000");
        handlers_.setAnswer("Mode[asUnit()]", "2");
        handlers_.setAnswer("Gain[asUnit(V)]", "1.5 V");
        // Any result other than 0 would do here: the point is a read that fails.
        handlers_.setResult("Broken[asUnit()]", 100010);
    }

    qn_testing::ScopedDeviceTable boards_;
    // Rows exist for types 36 and 2 only; a target of another type finds no handler, so no call is
    // recorded.
    qn_testing::RecordingPropHandlers handlers_ {{36, 2}};
};

TEST_F(AvailabilityCheckerTest, BindsTheBoardsSettingsAndEvaluates)
{
    SettingMap settings;
    settings["broken"] = SettingInfo {"AcqProp", "", "Broken", ""};
    settings["gain"] = SettingInfo {"AI0", "", "Gain", "V"};
    settings["mode"] = SettingInfo {"AcqProp", "", "Mode", ""};
    settings["rate"] = SettingInfo {"AcqProp", "", "Rate", "Hz"};
    AvailabilityChecker checker;
    checker.setVariables(settings, 0);

    // Each setting is read once, through the text interface, with its unit.
    ASSERT_EQ(handlers_.calls().size(), 4u);
    // Reads follow the order of the map's keys: broken, gain, mode, rate. Index 1 is therefore
    // gain, whose target "AI0" is type 2, and index 3 is rate.
    EXPECT_EQ(handlers_.calls()[1].type, 2);
    EXPECT_EQ(handlers_.calls()[1].name, "Gain[asUnit(V)]");
    EXPECT_EQ(handlers_.calls()[3].name, "Rate[asUnit(Hz)]");

    EXPECT_EQ(checker.value("rate"), 1000.0);
    EXPECT_EQ(checker.value("mode"), 2.0);
    EXPECT_TRUE(std::isnan(checker.value("broken"))); // unreadable
    EXPECT_TRUE(std::isnan(checker.value("gain")));   // not only a number
    EXPECT_TRUE(std::isnan(checker.value("unbound")));

    // With rate 1000 and mode 2 this is 1000 / 10 + 2 = 102. Names stand in single quotes, and a
    // comparison gives 1 when it holds.
    EXPECT_EQ(checker.evaluate("'rate' / 10 + 'mode'"), 102.0);
    EXPECT_EQ(checker.evaluate("'mode' == 2"), 1.0);
    EXPECT_TRUE(std::isnan(checker.evaluate("'unknown' + 1")));
    EXPECT_TRUE(std::isnan(checker.value("unknown"))); // bound on the spot as NaN
    EXPECT_TRUE(std::isnan(checker.evaluate("1 +")));

    // A new binding replaces every earlier one.
    checker.setVariables({}, 0);
    EXPECT_TRUE(std::isnan(checker.value("rate")));
}

TEST_F(AvailabilityCheckerTest, PathsJoinTheTarget)
{
    SettingMap settings;
    settings["level"] = SettingInfo {"AcqProp", "Timing", "Level", "V"};
    AvailabilityChecker checker;
    checker.setVariables(settings, 0);
    ASSERT_EQ(handlers_.calls().size(), 0u); // "BoardID0/AcqProp/Timing" is type 37, which has no rows here
    EXPECT_TRUE(std::isnan(checker.value("level")));
}

// The element's "Availability" expression, evaluated with the board's current settings.
TEST_F(AvailabilityCheckerTest, ElementAvailability)
{
    Prop::Property property;
    property.settings.emplace("rate", SettingInfo {"AcqProp", "", "Rate", "Hz"});
    // With a rate of 1000, "'rate' < 500" gives 0 and hides the element, while 1000 / 400 = 2.5 is
    // not 0 and keeps it. The last expression does not parse and gives NaN, which also keeps it.
    const struct {
        const char* expression; // null: no "Availability"
        bool available;
    } cases[] = {
        {nullptr, true}, {"'rate' < 500", false}, {"'rate' / 400", true}, {"'rate' +", true},
    };
    for (uint32_t i = 0; i < 4; ++i) {
        AttributeMap attributes;
        if (cases[i].expression != nullptr)
            *attributes["availability"] = ValueVariant(cases[i].expression);
        property.elements.emplace_back(ValueVariant(i), attributes);
    }
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(isElementAvailable(&property, 0, ValueVariant(i)), cases[i].available) << i;
    // A value that matches no element is not available. This lookup and the next evaluate nothing,
    // so the three reads counted below are those of the three elements with an expression.
    EXPECT_FALSE(isElementAvailable(&property, 0, ValueVariant(uint32_t {9})));
    EXPECT_FALSE(isElementAvailable(&property, 0, ValueVariant(1.0F))) << "another kind holds no element";
    // Each expression read the setting afresh.
    EXPECT_EQ(handlers_.calls().size(), 3u);
}

} // namespace availability_checker_test
