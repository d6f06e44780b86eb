/*
 * Checks the setters that read a filter value or a delay compensation from text and fit it to what
 * the channel's mode allows. A mode may list values, give ProgMin and ProgMax, or do neither, and
 * the result code tells whether the request was taken, moved, clamped or refused. The IIR value
 * and the delay compensation also refresh the channel's effective delay. A fake updater records
 * these refreshes as "delay" and the channel number, so the tests can count them.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/ai_delay_refresh.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_row_test_support.h"
#include "ai_setter_test_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ai_filter_value_setters_test {

using namespace ai_setter_test;

using TextSetter = int32_t (*)(int32_t, int32_t, const std::string&);

// Channel 0 lists 1000, 10000 and 100000 for every filter value, channel 1 has the limits 1 and
// 100 instead; channel 2's mode has none of them.
class AiFilterValueSetters : public ::testing::Test, public qn_testing::AiModeBoard {
protected:
    AiFilterValueSetters()
    {
        for (const char* name : {"lpfilter_val", "hpfilter_val", "iirfilter_val"}) {
            addFloats(modeProperty(0, name), {1000.0F, 10000.0F, 100000.0F});
            // Channel 1 gets limits and no elements, which leads the setters to clamping and away
            // from the list search.
            setAttribute(modeProperty(1, name), "ProgMin", "1");
            setAttribute(modeProperty(1, name), "ProgMax", "100");
        }
        // Creates the mode without any filter property, so that the property lookup is what fails
        // on this channel.
        modeProperty(2, "Other");
        setUpdater(updater);
        // The rate must not be 0, because a refresh at rate 0 returns without calling the updater.
        board().setAnalogRate(0, 1000.0);
    }

    // Initialised before the constructor body hands it to the board. The test keeps its own
    // pointer to read the calls and to preset results.
    std::shared_ptr<qn_testing::FakeChannelUpdateAI> updater = std::make_shared<qn_testing::FakeChannelUpdateAI>();
};

TEST_F(AiFilterValueSetters, ListedLimitedOrMoved)
{
    // Between listed values, low-pass and IIR move up (5000 to 10000, 20000 to 100000) and
    // high-pass moves down (5000 to 1000). Beyond the list or the limits, the nearest end is
    // stored even though an error comes back: 500 against a maximum of 100 stores 100. Only
    // unreadable or unlisted texts and a missing property keep the old value. "Auto" needs a list
    // element for low-pass, but IIR takes it without one.
    const struct {
        const char* what;
        TextSetter setter;
        // A pointer to the member lets one table cover three different fields of the record.
        float tagBOARD_AI_CHANNEL_PROP::*member;
        int channel;
        const char* text;
        int32_t result;
        float stored; // starting from 1000
    } cases[] = {
        {"low-pass listed", ai_rows::setter("lpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 0, "10000", 0,
         10000.0F},
        {"low-pass up", ai_rows::setter("lpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 0, "5000",
         WARNING_AI_LPFILTER_VAL_ADJUSTED, 10000.0F},
        {"low-pass above all", ai_rows::setter("lpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 0,
         "200000", ERROR_AI_LPFILTER_VAL_TO_HIGH, 100000.0F},
        {"low-pass below all", ai_rows::setter("lpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 0, "10",
         ERROR_AI_LPFILTER_VAL_TO_LOW, 1000.0F},
        {"low-pass text as float", ai_rows::setter("lpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 0,
         "1e5", 0, 100000.0F},
        {"low-pass clamped", ai_rows::setter("lpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 1, "500",
         ERROR_AI_LPFILTER_VAL_TO_HIGH, 100.0F},
        {"low-pass within", ai_rows::setter("lpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 1, "50", 0,
         50.0F},
        {"low-pass unreadable", ai_rows::setter("lpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 0, "abc",
         ERROR_AI_LPFILTER_VAL_NOT_VALID, 1000.0F},
        {"low-pass Auto unlisted", ai_rows::setter("lpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 0,
         "Auto", ERROR_AI_LPFILTER_VAL_NOT_VALID, 1000.0F},
        {"high-pass down", ai_rows::setter("hpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::hpfilter_val, 0, "5000",
         WARNING_AI_HPFILTER_VAL_ADJUSTED, 1000.0F},
        {"high-pass below all", ai_rows::setter("hpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::hpfilter_val, 0, "10",
         ERROR_AI_HPFILTER_VAL_TO_LOW, 1000.0F},
        {"high-pass above all", ai_rows::setter("hpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::hpfilter_val, 0,
         "200000", ERROR_AI_HPFILTER_VAL_TO_HIGH, 100000.0F},
        {"high-pass clamped low", ai_rows::setter("hpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::hpfilter_val, 1,
         "0.5", ERROR_AI_HPFILTER_VAL_TO_LOW, 1.0F},
        {"high-pass unreadable", ai_rows::setter("hpfilter_val"), &tagBOARD_AI_CHANNEL_PROP::hpfilter_val, 0, "x",
         ERROR_AI_HPFILTER_VAL_NOT_VALID, 1000.0F},
        {"iir up", ai_rows::setter("iirfilter_val"), &tagBOARD_AI_CHANNEL_PROP::iirfilter_val, 0, "20000",
         WARNING_AI_IIRFILTER_VAL_ADJUSTED, 100000.0F},
        {"iir Auto always", ai_rows::setter("iirfilter_val"), &tagBOARD_AI_CHANNEL_PROP::iirfilter_val, 0, "Auto", 0,
         kAutoFloat},
        {"iir clamped", ai_rows::setter("iirfilter_val"), &tagBOARD_AI_CHANNEL_PROP::iirfilter_val, 1, "500",
         ERROR_AI_IIRFILTER_VAL_TO_HIGH, 100.0F},
        {"iir unreadable", ai_rows::setter("iirfilter_val"), &tagBOARD_AI_CHANNEL_PROP::iirfilter_val, 0, "abc",
         ERROR_AI_IIRFILTER_VAL_NOT_VALID, 1000.0F},
        {"no property", ai_rows::setter("iirfilter_val"), &tagBOARD_AI_CHANNEL_PROP::iirfilter_val, 2, "1000",
         ERR_INTERNAL_ERROR, 1000.0F},
    };
    for (const auto& c : cases) {
        // Each case starts from 1000 again, so no result depends on the case before it.
        channel(c.channel).*c.member = 1000.0F;
        EXPECT_EQ(c.setter(0, c.channel, c.text), c.result) << c.what;
        EXPECT_EQ(channel(c.channel).*c.member, c.stored) << c.what;
    }
}

TEST_F(AiFilterValueSetters, SpecialValuesAndNotUsed)
{
    // "Off" is not taken by itself; this added element is what makes it valid for the low-pass
    // filter.
    modeProperty(0, "lpfilter_val").elements.emplace_back(ValueVariant(kOffFloat));
    EXPECT_EQ(ai_rows::setter("lpfilter_val")(0, 0, "Off"), 0) << "listed";
    EXPECT_EQ(channel(0).lpfilter_val, kOffFloat);

    // For the low-pass value, marking the filter type is enough to refuse the set. The high-pass
    // and IIR setters are refused through the marker in the value itself.
    channel(0).lpfilter_type = 0x7ffffc00;
    channel(0).lpfilter_val = 10.0F;
    EXPECT_EQ(ai_rows::setter("lpfilter_val")(0, 0, "10000"), WARNING_AI_LPFILTER_VAL_NOT_USED);
    EXPECT_EQ(channel(0).lpfilter_val, 10.0F);

    channel(0).hpfilter_val = kNotUsedFloat;
    EXPECT_EQ(ai_rows::setter("hpfilter_val")(0, 0, "10000"), WARNING_AI_HPFILTER_VAL_NOT_USED);
    channel(0).iirfilter_val = kNotUsedFloat;
    // 5000 would otherwise be moved up to 10000; the marker stops the set before any fitting takes
    // place.
    EXPECT_EQ(ai_rows::setter("iirfilter_val")(0, 0, "5000"), WARNING_AI_IIRFILTER_VAL_NOT_USED);
    EXPECT_EQ(channel(0).iirfilter_val, kNotUsedFloat);
    EXPECT_EQ(ai_rows::setter("lpfilter_val")(129, 0, "10000"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(ai_rows::setter("hpfilter_val")(0, 32, "10000"), ERR_AI_CHANNEL_NOT_VALID);
}

// Four sets cause three refreshes. An exact value, one moved within the list and one inside the
// limits each refresh; the clamped 500 does not, although it changes the stored value.
TEST_F(AiFilterValueSetters, IirValueRefreshesExceptWhenClampedOut)
{
    EXPECT_EQ(ai_rows::setter("iirfilter_val")(0, 0, "1000"), 0);
    EXPECT_EQ(ai_rows::setter("iirfilter_val")(0, 0, "5000"), WARNING_AI_IIRFILTER_VAL_ADJUSTED);
    EXPECT_EQ(ai_rows::setter("iirfilter_val")(0, 1, "50"), 0);
    EXPECT_EQ(ai_rows::setter("iirfilter_val")(0, 1, "500"), ERROR_AI_IIRFILTER_VAL_TO_HIGH);
    EXPECT_EQ(updater->calls, (std::vector<std::string> {"delay 0", "delay 0", "delay 1"}));
}

TEST_F(AiFilterValueSetters, DelayCompensation)
{
    // Channel 0 accepts only the listed 5 ms, channel 1 anything from 0 to 10 ms, and channel 3
    // has nothing to check against. Channel 2 has no such property until the end of the test.
    Prop::Property& listed = modeProperty(0, "delaycompensation");
    setAttribute(listed, "Unit", "ms");
    addFloats(listed, {5.0F});
    Prop::Property& limited = modeProperty(1, "delaycompensation");
    setAttribute(limited, "Unit", "ms");
    setAttribute(limited, "ProgMin", "0");
    setAttribute(limited, "ProgMax", "10");
    setAttribute(modeProperty(3, "delaycompensation"), "Unit", "ms"); // neither listed values nor limits

    // The text needs a unit of time and is converted to the property's unit before the check:
    // 0.007 sec and 7000 us are both 7 ms, and 0.02 sec is 20 ms, above the limit of 10. Unlike
    // the filter values, a delay outside the limits is not clamped: 1 ms stays, yet the changed
    // flag is raised. The other refusals leave the flag at 0.
    const struct {
        int channel;
        const char* text;
        int32_t result;
        float stored; // starting from 1 ms
        uint8_t flag;
    } cases[] = {
        {0, "5 ms", 0, 5.0F, 1},
        {0, "5", ERROR_AI_DELAYCOMPENSATION_NOT_VALID, 1.0F, 0},
        {0, "5 lightyears", ERROR_AI_DELAYCOMPENSATION_NOT_VALID, 1.0F, 0},
        {1, "7ms", 0, 7.0F, 1},
        {1, "0.007 sec", 0, 7.0F, 1},
        {1, "7000 us", 0, 7.0F, 1},
        {0, "5000 usec", 0, 5.0F, 1},
        {1, "0.02 sec", ERROR_AI_DELAYCOMPENSATION_TOO_HIGH, 1.0F, 1},
        {1, "7 mA", ERROR_AI_DELAYCOMPENSATION_NOT_VALID, 1.0F, 0},
        {1, "70 ms", ERROR_AI_DELAYCOMPENSATION_TOO_HIGH, 1.0F, 1},
        {1, "-1 ms", ERROR_AI_DELAYCOMPENSATION_TOO_LOW, 1.0F, 1},
        {3, "3 ms", 0, 3.0F, 1},
        {2, "3 ms", ERR_INTERNAL_ERROR, 1.0F, 0},
    };
    for (const auto& c : cases) {
        // Value, flag and recorded calls are all reset, because each of them is checked for every
        // case.
        channel(c.channel).delaycompensation = {1.0F, kMilliSecondUnit};
        changed(c.channel) = 0;
        updater->calls.clear();
        EXPECT_EQ(ai_rows::setter("delaycompensation")(0, c.channel, c.text), c.result) << c.text;
        EXPECT_EQ(channel(c.channel).delaycompensation.value, c.stored) << c.text;
        EXPECT_EQ(channel(c.channel).delaycompensation.unit, kMilliSecondUnit) << c.text;
        EXPECT_EQ(changed(c.channel), c.flag) << c.text;
        // The effective delay is refreshed only after a set that returns 0.
        EXPECT_EQ(updater->calls.size(), c.result == 0 ? 1U : 0U) << c.text;
    }
    channel(0).delaycompensation.value = kNotUsedFloat;
    EXPECT_EQ(ai_rows::setter("delaycompensation")(0, 0, "5 ms"), WARNING_AI_DELAYCOMPENSATION_NOT_USED);
    // The property now exists but has no unit to convert to, so the answer changes from
    // ERR_INTERNAL_ERROR to the not-valid code.
    modeProperty(2, "delaycompensation"); // no unit to compare in
    EXPECT_EQ(ai_rows::setter("delaycompensation")(0, 2, "3 ms"), ERROR_AI_DELAYCOMPENSATION_NOT_VALID);
}

TEST_F(AiFilterValueSetters, RefreshNeedsAnUpdater)
{
    // With a rate of 0 there is nothing to refresh: the call succeeds and the updater is not
    // asked.
    board().setAnalogRate(0, 0.0);
    EXPECT_EQ(RefreshEffectiveDelayCompensation(0, 1), 0);
    EXPECT_TRUE(updater->calls.empty());
    board().setAnalogRate(0, 10.0);
    // The updater's own result has to reach the caller unchanged, so a number is chosen that the
    // refresh would not return by itself.
    updater->results["delay 1"] = -5;
    EXPECT_EQ(RefreshEffectiveDelayCompensation(0, 1), -5) << "the updater's answer";
    // The rate is still 10 here, so the refresh gets past the rate check and fails because there
    // is no updater to ask.
    board().setBackends(nullptr);
    EXPECT_EQ(RefreshEffectiveDelayCompensation(0, 1), ERR_INTERNAL_ERROR);
}

} // namespace ai_filter_value_setters_test
