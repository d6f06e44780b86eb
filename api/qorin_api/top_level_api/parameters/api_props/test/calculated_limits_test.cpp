/*
 * Checks whether a value lies within a property's "ProgMin" and "ProgMax", given as plain numbers
 * or, with the "calculated" attribute, as min() and max() expressions over a board setting.
 * limitNode builds the property, and the CalculatedLimits fixture provides board 0 with a
 * "MaxRate" whose text each test chooses. IsWithinProgLimits is checked as a whole, then its
 * parts: CollectReferencedSettings picks the settings an expression names, and
 * EvaluateLimitExpression computes a limit from a checker already bound to them. The two kinds
 * treat an unreadable limit differently: plain limits fall back to 0..0, calculated ones let the
 * value pass.
 */
#include "qorin_api/top_level_api/parameters/api_props/calculated_limits.h"

#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/api_props/availability_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace calculated_limits_test {

// A null min or max leaves that attribute out altogether, which differs from an empty text. Both
// settings are added to every node, though the expressions here name only "MaxRate", so a read of
// "Other" would show up in the recorded calls.
Prop::Property limitNode(const char* min, const char* max, bool calculated)
{
    Prop::Property node;
    if (min != nullptr)
        *node.attributes["ProgMin"] = ValueVariant(min);
    if (max != nullptr)
        *node.attributes["ProgMax"] = ValueVariant(max);
    if (calculated)
        *node.attributes["calculated"] = ValueVariant(""); // the name in any case, the value unread
    node.settings["MaxRate"] = SettingInfo {"CAN0", "", "MaxRate", ""};
    node.settings["Other"] = SettingInfo {"CAN0", "", "Other", ""};
    return node;
}

// Board 0 whose "MaxRate" reads as the text the test sets.
class CalculatedLimits : public ::testing::Test {
protected:
    CalculatedLimits()
    {
        deviceTable().count = 1;
        boards_.record(0).m_acq_prop_used = 1;
        boards_[0].can = 1;
    }
    // May be called again between checks: a limit is computed from the text in force at the time
    // of the check.
    void maxRate(const char* text) { handlers_.setAnswer("MaxRate[asUnit()]", text); }

    qn_testing::ScopedDeviceTable boards_;
    // Type 10 is the one that the target "CAN0" is looked up as.
    qn_testing::RecordingPropHandlers handlers_ {{10}};
};

TEST(IsWithinProgLimits, ElementsWithoutARange)
{
    Prop::Property node;
    // Without both limits the value must equal one of the elements: 250000 is listed, 300000 is
    // not, even though it lies between two that are.
    for (float rate : {125000.0F, 250000.0F, 500000.0F})
        node.elements.emplace_back(ValueVariant(rate));
    EXPECT_TRUE(IsWithinProgLimits(0, node, 250000));
    EXPECT_FALSE(IsWithinProgLimits(0, node, 300000));
    *node.attributes["ProgMin"] = ValueVariant("0"); // one limit is no range
    EXPECT_FALSE(IsWithinProgLimits(0, node, 300000));
}

TEST(IsWithinProgLimits, PlainLimits)
{
    // Both ends belong to the range, and limits in the wrong order are swapped. One unreadable
    // limit sets both to 0, so "abc".."1000000" allows 0 and refuses 1. "-1" wraps to 4294967295
    // and is then swapped with 0, which allows every 32-bit value.
    const struct {
        const char* min;
        const char* max;
        uint32_t value;
        bool allowed;
    } cases[] = {
        {"10000", "1000000", 9999, false},    {"10000", "1000000", 10000, true},
        {"10000", "1000000", 1000000, true},  {"10000", "1000000", 1000001, false},
        {"1000000", "10000", 9999, false},    {"1000000", "10000", 10000, true}, // swapped
        {"1000000", "10000", 1000001, false}, {"+5", "7", 5, true},
        {"abc", "1000000", 0, true},          {"abc", "1000000", 1, false}, // unreadable: 0..0
        {"1.5", "10", 1, false},              {"0", "4294967296", 0, true},  // past 32 bits
        {"-1", "0", 4294967295u, true}, // a minus sign wraps: 0..2^32-1
        {"0", "", 0, true},                   {"0", "", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWithinProgLimits(0, limitNode(c.min, c.max, false), c.value), c.allowed)
            << c.min << ".." << c.max << " " << c.value;
}

TEST_F(CalculatedLimits, MinAndMaxOverASetting)
{
    // With a rate of 500000, min('MaxRate', 1000000) is 500000, so 600000 is refused; with 2000000
    // the constant wins and 1000000 is the last value allowed. The rows with 4000000000 use a
    // value far above any limit meant, so they pass only because an expression without a value
    // gives NaN and NaN refuses nothing.
    const struct {
        const char* rate;
        const char* min;
        const char* max;
        uint32_t value;
        bool allowed;
    } cases[] = {
        {"500000", "20000", "min('MaxRate', 1000000)", 600000, false},
        {"500000", "20000", "min('MaxRate', 1000000)", 500000, true},
        {"500000", "20000", "min('MaxRate', 1000000)", 19999, false},
        {"2000000", "20000", "min('MaxRate', 1000000)", 1000000, true},
        {"2000000", "20000", "min('MaxRate', 1000000)", 1000001, false},
        {"3", "max('MaxRate', 5)", "100", 4, false},
        {"3", "max('MaxRate', 5)", "100", 5, true},
        {"7", "max('MaxRate',\t 5)", "100", 6, false}, // any white space after the comma
        {"500000", "20000", "min('MaxRate',1000000)", 4000000000u, true}, // no blank: no value
        {"500000", "20000", " min('MaxRate', 1000000)", 4000000000u, true}, // nothing before
        {"500000", "20000", "min('Unknown', 1000000)", 4000000000u, true}, // no such setting
        {"fast", "20000", "min('MaxRate', 1000000)", 4000000000u, true},  // not a number
        {"500000", "20000", "min('MaxRate', )", 4000000000u, true},       // no constant
        {"500000", "min('MaxRate', 1000000)", "20000", 19999, false},     // limits in the wrong order
        {"500000", "min('MaxRate', 1000000)", "20000", 20000, true},
        {"500000", "2e4", "1.5E6", 1500000, true},                         // plain numbers as doubles
        {"500000", "inf", "1000", 0, true},                                // not such a number: NaN
    };
    for (const auto& c : cases) {
        // Must come before the check, which reads the setting while it runs.
        maxRate(c.rate);
        EXPECT_EQ(IsWithinProgLimits(0, limitNode(c.min, c.max, true), c.value), c.allowed)
            << c.rate << ": " << c.min << ".." << c.max << " " << c.value;
    }
}

TEST_F(CalculatedLimits, ReadsOnlyTheReferencedSettingsAtEveryCheck)
{
    maxRate("500000");
    const Prop::Property node = limitNode("20000", "min('MaxRate', 1000000)", true);
    // The node stays the same and only the board's answer changes: 600000 is above 500000 but
    // below 700000, so a limit kept from the first check would fail the second.
    EXPECT_FALSE(IsWithinProgLimits(0, node, 600000));
    maxRate("700000");
    EXPECT_TRUE(IsWithinProgLimits(0, node, 600000));
    std::vector<std::string> names;
    for (const auto& call : handlers_.calls())
        names.push_back(call.name);
    // Two checks make two reads of "MaxRate" and none of "Other"; reading every setting of the
    // node would double the calls.
    EXPECT_EQ(names, (std::vector<std::string> {"MaxRate[asUnit()]", "MaxRate[asUnit()]"}));
}

TEST(CollectReferencedSettings, QuotedNamesOnlyAndNoDoubles)
{
    // "Max" is the start of "MaxRate", so a search without the quotes would wrongly find it in the
    // first expression.
    SettingMap settings;
    settings["Max"] = SettingInfo {"AcqProp", "", "Max", "Hz"};
    settings["MaxRate"] = SettingInfo {"CAN0", "", "MaxRate", ""};
    settings["rate"] = SettingInfo {"CAN0", "", "rate", ""};
    SettingMap list;
    // The list is added to and not cleared, so one list can gather the settings of both limits;
    // "MaxRate", named in both calls, is held once.
    CollectReferencedSettings(settings, list, "min('MaxRate', 10)");
    CollectReferencedSettings(settings, list, "max('MaxRate', 5) + 'Max'");
    ASSERT_EQ(list.size(), 2u) << "'rate' differs in case; MaxRate once";
    EXPECT_EQ(list.begin()->first, "Max");
    EXPECT_EQ(list.begin()->second.Unit, "Hz");
    EXPECT_EQ(list.rbegin()->first, "MaxRate");
}

TEST_F(CalculatedLimits, EvaluateLimitExpression)
{
    maxRate("3");
    SettingMap settings;
    settings["MaxRate"] = SettingInfo {"CAN0", "", "MaxRate", ""};
    AvailabilityChecker checker;
    // The names must be bound before an expression is evaluated; the checker then holds 3 for
    // "MaxRate", so max with 5 gives 5 and min gives 3.
    checker.setVariables(settings, 0);
    EXPECT_EQ(EvaluateLimitExpression(checker, "max('MaxRate', 5)"), 5.0);
    EXPECT_EQ(EvaluateLimitExpression(checker, "min('MaxRate', 5)"), 3.0);
    EXPECT_EQ(EvaluateLimitExpression(checker, "-12.5"), -12.5);
    // The whole text must match the form: a blank at the end, after a number or after the bracket,
    // gives NaN, and so does the function name in capitals.
    EXPECT_TRUE(std::isnan(EvaluateLimitExpression(checker, "12 ")));
    EXPECT_TRUE(std::isnan(EvaluateLimitExpression(checker, "MIN('MaxRate', 5)")));
    EXPECT_TRUE(std::isnan(EvaluateLimitExpression(checker, "min('MaxRate', 5) ")));
}

} // namespace calculated_limits_test
