/*
 * Checks what each DI setter stores, which code it returns and when it sets the channel's change
 * flag. The tests put a channel into a known state directly in the record, call the row's setter
 * with a text, and compare the record afterwards. Result and store are separate matters: some
 * errors and warnings come with a changed value, others leave the record untouched. The later
 * tests cover settings that affect each other: retrigger and threshold, the divider shared by the
 * channels, and the mode with its defaults.
 */
#include "qorin_api/top_level_api/channels/di_props/di_setters.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include "di_board_fixture.h"
#include "di_row_test_support.h"

#include <cmath>
#include <string>
#include <vector>

namespace di_setters_test {

using DiSetters = di_test::DiBoard;
using di_test::kNotUsedFloat;
using TextSetter = int32_t (*)(int32_t, int32_t, const std::string&);

// The address is judged before the value: "1" is not a valid word for "Used", yet the answer names
// the board or the channel. Both ends of each range are tried.
TEST_F(DiSetters, AddressesOutsideTheRecordStoreNothing)
{
    const TextSetter setters[] = {di_rows::setter("Used"),      di_rows::setter("direction"),
                                  di_rows::setter("mode"),      di_rows::setter("threshold"),
                                  di_rows::setter("retrigger"), di_rows::setter("filter"),
                                  di_rows::setter("sampleratedivider")};
    for (const TextSetter setter : setters) {
        EXPECT_EQ(setter(129, 0, "1"), ERR_BOARD_NOT_FOUND);
        EXPECT_EQ(setter(-1, 0, "1"), ERR_BOARD_NOT_FOUND);
        EXPECT_EQ(setter(0, 64, "1"), ERR_DI_CHANNEL_NOT_VALID);
        EXPECT_EQ(setter(0, -1, "1"), ERR_DI_CHANNEL_NOT_VALID);
    }
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(flag(channel), 0) << channel;
}

// Both settings take words and are checked against the elements of a node: "output" is refused in
// mode DI, which lists only input, and accepted in DIO. While the board acquires, only a change is
// refused; setting "Used" to the value it already has still succeeds. A setting that is
// PARAM_NOT_USED stays so and gives a warning.
TEST_F(DiSetters, UsedAndDirection)
{
    const struct {
        const char* what;
        TextSetter setter;
        const char* mode; // the channel's mode before
        int32_t stored;
        bool acquiring;
        const char* text;
        int32_t result;
        int32_t storedAfter;
    } cases[] = {
        {"used", di_rows::setter("Used"), "DI", 0, false, "true", 0, 1},
        {"used, no word", di_rows::setter("Used"), "DI", 0, false, "1", ERROR_DI_USED_NOT_VALID, 0},
        {"used, another kind", di_rows::setter("Used"), "DI", 0, false, "input", ERROR_DI_USED_NOT_VALID, 0},
        {"used, same while acquiring", di_rows::setter("Used"), "DI", 1, true, "True", 0, 1},
        {"used, change while acquiring", di_rows::setter("Used"), "DI", 1, true, "False", ERR_DAQ_ALREADY_STARTED, 1},
        {"direction", di_rows::setter("direction"), "DIO", 1, false, "OUTPUT", 0, 2},
        {"direction not listed", di_rows::setter("direction"), "DI", 1, false, "output", ERROR_DI_DIRECTION_NOT_VALID,
         1},
        {"direction, no word", di_rows::setter("direction"), "DIO", 1, false, "up", ERROR_DI_DIRECTION_NOT_VALID, 1},
        {"direction not used", di_rows::setter("direction"), "DIO", 0x7ffffc00, false, "input",
         WARNING_DI_DIRECTION_NOT_USED, 0x7ffffc00},
        {"direction while acquiring", di_rows::setter("direction"), "DIO", 1, true, "inputoutput",
         ERR_DAQ_ALREADY_STARTED, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BOARD_DI_CHANNEL_PROP& channel = channelAt(3);
        // The mode number selects the node a direction is checked against: 1 is DI, 3 is DIO.
        channel.Mode = std::string(c.mode) == "DI" ? 1 : 3;
        // Comparing function pointers works because the lookup by name yields the same row's
        // setter each time.
        const bool used = c.setter == di_rows::setter("Used");
        if (used)
            channel.used = static_cast<uint8_t>(c.stored);
        else
            channel.Direction = c.stored;
        record().m_acq_running = c.acquiring ? 1 : 0;
        flag(3) = 0;
        EXPECT_EQ(c.setter(0, 3, c.text), c.result);
        EXPECT_EQ(used ? int32_t {channel.used} : channel.Direction, c.storedAfter);
        // The flag follows the stored value, not the result: success without a change leaves it 0.
        EXPECT_EQ(flag(3), c.storedAfter != c.stored ? 1 : 0);
    }
}

TEST_F(DiSetters, MissingNodesAreInternalErrors)
{
    // Each channel has its own nodes, so erasing here affects channel 5 alone.
    prop_util::getChannelProperties(board(), 5, PropChannelDIO)->erase("Used");
    EXPECT_EQ(di_rows::setter("Used")(0, 5, "True"), ERR_INTERNAL_ERROR);
    // Writing the mode into the record loads no defaults, so ReTrigger keeps the 1 checked at the
    // end.
    channelAt(5).Mode = 3; // DIO has no retrigger, filter or divider node
    EXPECT_EQ(di_rows::setter("retrigger")(0, 5, "1"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(di_rows::setter("sampleratedivider")(0, 5, "2"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(channelAt(5).ReTrigger, 1.0F);
}

// A float is checked in one of two ways. With ProgMin and ProgMax, as for the DI threshold, a
// value inside is stored as it is and one outside becomes the nearer limit: 7.5 gives 5. With a
// list of elements, a value between two goes up to the next: filter 0.05 gives 0.1, and one beyond
// the list takes its end, so 0 gives 0.001. The out-of-range cases return an error although they
// store. Text that is no finite number stores nothing.
TEST_F(DiSetters, FloatSettingsClampOrRound)
{
    const struct {
        const char* what;
        TextSetter setter;
        // A pointer to the member lets one loop check three different settings.
        float BOARD_DI_CHANNEL_PROP::*field;
        int32_t mode;
        float stored;
        const char* text;
        int32_t result;
        float storedAfter;
        uint8_t flagAfter;
    } cases[] = {
        {"above ProgMax", di_rows::setter("threshold"), &BOARD_DI_CHANNEL_PROP::Threshold, 1, 2.5F, "7.5",
         ERROR_DI_THRESHOLD_TO_HIGH, 5.0F, 1},
        {"below ProgMin", di_rows::setter("threshold"), &BOARD_DI_CHANNEL_PROP::Threshold, 1, 2.5F, "-1",
         ERROR_DI_THRESHOLD_TO_LOW, 0.0F, 1},
        {"inside, a word", di_rows::setter("threshold"), &BOARD_DI_CHANNEL_PROP::Threshold, 1, 2.5F, "True", 0, 1.0F,
         1},
        {"between elements", di_rows::setter("threshold"), &BOARD_DI_CHANNEL_PROP::Threshold, 3, 5.0F, "3",
         WARNING_DI_THRESHOLD_ADJUSTED, 5.0F, 0},
        {"an element", di_rows::setter("threshold"), &BOARD_DI_CHANNEL_PROP::Threshold, 3, 5.0F, "2.5", 0, 2.5F, 1},
        {"above every element", di_rows::setter("threshold"), &BOARD_DI_CHANNEL_PROP::Threshold, 3, 5.0F, "20",
         ERROR_DI_THRESHOLD_TO_HIGH, 10.0F, 1},
        {"no number", di_rows::setter("threshold"), &BOARD_DI_CHANNEL_PROP::Threshold, 1, 2.5F, "abc",
         ERROR_DI_THRESHOLD_NOT_VALID, 2.5F, 0},
        {"nan", di_rows::setter("threshold"), &BOARD_DI_CHANNEL_PROP::Threshold, 1, 2.5F, "nan",
         ERROR_DI_THRESHOLD_NOT_VALID, 2.5F, 0},
        {"inf", di_rows::setter("filter"), &BOARD_DI_CHANNEL_PROP::Filter, 1, 0.01F, "-inf",
         ERROR_DI_FILTER_NOT_VALID, 0.01F, 0},
        {"threshold not used", di_rows::setter("threshold"), &BOARD_DI_CHANNEL_PROP::Threshold, 1, kNotUsedFloat, "1",
         WARNING_DI_THRESHOLD_NOT_USED, kNotUsedFloat, 0},
        {"filter rounded up", di_rows::setter("filter"), &BOARD_DI_CHANNEL_PROP::Filter, 1, 0.01F, "0.05",
         WARNING_DI_FILTER_ADJUSTED, 0.1F, 1},
        {"filter below every element", di_rows::setter("filter"), &BOARD_DI_CHANNEL_PROP::Filter, 1, 0.01F, "0",
         ERROR_DI_FILTER_TO_LOW, 0.001F, 1},
        {"filter not used", di_rows::setter("filter"), &BOARD_DI_CHANNEL_PROP::Filter, 1, kNotUsedFloat, "0.1",
         WARNING_DI_FILTER_NOT_USED, kNotUsedFloat, 0},
        {"retrigger rounded up", di_rows::setter("retrigger"), &BOARD_DI_CHANNEL_PROP::ReTrigger, 1, 1.0F, "1.5",
         WARNING_DI_RETRIGGER_ADJUSTED, 2.0F, 1},
        {"retrigger not used", di_rows::setter("retrigger"), &BOARD_DI_CHANNEL_PROP::ReTrigger, 1, kNotUsedFloat,
         "1", WARNING_DI_RETRIGGER_NOT_USED, kNotUsedFloat, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BOARD_DI_CHANNEL_PROP& channel = channelAt(4);
        channel.Mode = c.mode;
        // Must come before the store below, which overwrites it in the threshold cases. In the
        // retrigger cases the 4 keeps the threshold above the new level of 2, so no raise of the
        // threshold hides the code under test.
        channel.Threshold = 4.0F;
        channel.*c.field = c.stored;
        flag(4) = 0;
        EXPECT_EQ(c.setter(0, 4, c.text), c.result);
        EXPECT_EQ(channel.*c.field, c.storedAfter);
        // "Between elements" shows the difference: 3 is adjusted to 5, which was already stored,
        // so there is a warning but no flag.
        EXPECT_EQ(flag(4), c.flagAfter);
    }
}

// A retrigger level above the threshold lifts the threshold to twice that level. Channel 2 gets a
// higher limit so that the full value fits; the other channels keep the limit of 5.
TEST_F(DiSetters, RetriggerAboveTheThresholdRaisesIt)
{
    *prop_util::getChannelModeProperty(board(), 2, PropChannelDIO, "DI", "threshold")->attributes["ProgMax"] =
        ValueVariant("10");
    channelAt(2).Threshold = 2.0F;
    // The new level 3 is above the threshold 2, so the threshold becomes 2 * 3 = 6, within the
    // limit of 10.
    EXPECT_EQ(di_rows::setter("retrigger")(0, 2, "3"), WARNING_DI_THRESHOLD_ADJUSTED);
    EXPECT_EQ(channelAt(2).ReTrigger, 3.0F);
    EXPECT_EQ(channelAt(2).Threshold, 6.0F);

    // The raised threshold keeps to its limits; the answer stays the warning.
    channelAt(1).Threshold = 2.0F;
    // Here 6 exceeds the limit and 5 is stored. The caller still gets the adjustment warning, not
    // the threshold's own range error.
    EXPECT_EQ(di_rows::setter("retrigger")(0, 1, "3"), WARNING_DI_THRESHOLD_ADJUSTED);
    EXPECT_EQ(channelAt(1).Threshold, 5.0F);

    channelAt(0).Threshold = 2.0F;
    EXPECT_EQ(di_rows::setter("retrigger")(0, 0, "2"), 0) << "equal is not above";
    EXPECT_EQ(channelAt(0).Threshold, 2.0F);
}

// The board has one divider, so a set on any channel must bring all eight records to the same
// value, while only the addressed channel is flagged.
TEST_F(DiSetters, DividerGoesToEveryChannel)
{
    EXPECT_EQ(di_rows::setter("sampleratedivider")(0, 2, "4"), 0);
    for (int channel = 0; channel < 8; ++channel) {
        EXPECT_EQ(channelAt(channel).sampleRateDivider, 4) << channel;
        EXPECT_EQ(flag(channel), channel == 2 ? 1 : 0) << channel;
    }
    EXPECT_EQ(channelAt(8).sampleRateDivider, 0x7ffffc00) << "past the board's channels";

    // The addressed channel already holds 4, so its flag stays 0, but channel 5, put out of step
    // by hand, is still brought back to 4. Skipping the copy when nothing changes here would leave
    // the channels unequal.
    flag(2) = 0;
    channelAt(5).sampleRateDivider = 16;
    EXPECT_EQ(di_rows::setter("sampleratedivider")(0, 2, "4"), 0) << "unchanged here, copied anyway";
    EXPECT_EQ(flag(2), 0);
    EXPECT_EQ(channelAt(5).sampleRateDivider, 4);

    // The divider is not rounded to a neighbour as the filter is: 3 lies between 2 and 4 and is
    // refused. The same code covers text that is no number, a number too large for 32 bits and the
    // word "Auto".
    EXPECT_EQ(di_rows::setter("sampleratedivider")(0, 2, "3"), ERROR_DI_SAMPLERATEDIVIDER_NOT_VALID);
    EXPECT_EQ(di_rows::setter("sampleratedivider")(0, 2, "fast"), ERROR_DI_SAMPLERATEDIVIDER_NOT_VALID);
    EXPECT_EQ(di_rows::setter("sampleratedivider")(0, 2, "99999999999"), ERROR_DI_SAMPLERATEDIVIDER_NOT_VALID);
    EXPECT_EQ(di_rows::setter("sampleratedivider")(0, 2, "Auto"), ERROR_DI_SAMPLERATEDIVIDER_NOT_VALID);
    EXPECT_EQ(channelAt(2).sampleRateDivider, 4);
    // The check for an unused setting looks at the addressed channel, even when the other channels
    // hold a usable divider.
    channelAt(6).sampleRateDivider = 0x7ffffc00;
    EXPECT_EQ(di_rows::setter("sampleratedivider")(0, 6, "8"), WARNING_DI_SAMPLERATEDIVIDER_NOT_USED);
}

TEST_F(DiSetters, ModeLoadsTheDefaultsOfTheMode)
{
    channelAt(6).used = 1;
    // A refused mode must change nothing, neither the mode nor the flag; otherwise the settings
    // would no longer belong to the mode.
    EXPECT_EQ(di_rows::setter("mode")(0, 6, "DO"), ERROR_DI_MODE_NOT_VALID);
    EXPECT_EQ(di_rows::setter("mode")(0, 6, "nothing"), ERROR_DI_MODE_NOT_VALID);
    EXPECT_EQ(channelAt(6).Mode, 1);
    EXPECT_EQ(flag(6), 0);

    EXPECT_EQ(di_rows::setter("mode")(0, 6, "dio"), 0);
    // A reference into the record, so the checks after the later mode changes see the new values
    // too.
    const BOARD_DI_CHANNEL_PROP& c = channelAt(6);
    EXPECT_EQ(c.Mode, 3);
    // The DIO defaults are indexes: 2 in the list 1, 2.5, 5, 10 gives 5, and 2 in the list 1, 2, 3
    // gives direction 3.
    EXPECT_EQ(c.Threshold, 5.0F);
    EXPECT_EQ(c.Direction, 3);
    // DIO has no nodes for these three, so the values from DI must not survive the change.
    EXPECT_EQ(c.ReTrigger, kNotUsedFloat);
    EXPECT_EQ(c.Filter, kNotUsedFloat);
    EXPECT_EQ(c.sampleRateDivider, 0x7ffffc00);
    EXPECT_EQ(c.used, 1) << "Used survives a mode change";
    EXPECT_EQ(flag(6), 1);

    // Back to DI: the filter has no default there and becomes unused.
    channelAt(6).Threshold = 4.0F;
    flag(6) = 0;
    EXPECT_EQ(di_rows::setter("mode")(0, 6, "DI"), 0);
    EXPECT_EQ(c.Threshold, 2.5F);
    EXPECT_EQ(c.ReTrigger, 1.0F);
    EXPECT_EQ(c.Filter, kNotUsedFloat);
    EXPECT_EQ(c.sampleRateDivider, 1);
    EXPECT_EQ(c.Direction, 1);

    // The current mode again reloads its defaults and sets the flag.
    channelAt(6).Threshold = 4.0F;
    flag(6) = 0;
    EXPECT_EQ(di_rows::setter("mode")(0, 6, "DI"), 0);
    EXPECT_EQ(c.Threshold, 2.5F);
    EXPECT_EQ(flag(6), 1);
}

// Calls the default loader directly to show that the kind of the default element decides: a plain
// number is loaded, a value with a unit leaves the setting alone, and a text makes it
// PARAM_NOT_USED.
TEST_F(DiSetters, DefaultsByKindOfValue)
{
    PropertyMap& di = *prop_util::getChannelModeProperties(board(), 7, PropChannelDIO, "DI");
    // The default of "threshold" is element 0 and that of "retrigger" element 1, so these are the
    // two elements to replace.
    di["threshold"]->elements.front().getValue() = ValueVariant(Scalar {1.0F, UNIT_INVALID});
    di["retrigger"]->elements[1].getValue() = ValueVariant("1");
    channelAt(7).Threshold = 4.0F;
    BOARD_DI_CHANNEL_PROP mode {};
    mode.Mode = 1;
    EXPECT_EQ(SetChannelPropDiDefault(0, 7, mode), 0);
    EXPECT_EQ(channelAt(7).Threshold, 4.0F) << "a value with a unit leaves the setting";
    EXPECT_EQ(channelAt(7).ReTrigger, kNotUsedFloat) << "a text is no default";
    // The channel has modes 1 and 3 only. For 2 the loader answers -1, not an API code, and the
    // stored mode remains 1.
    mode.Mode = 2;
    EXPECT_EQ(SetChannelPropDiDefault(0, 7, mode), -1);
    EXPECT_EQ(channelAt(7).Mode, 1);
}

} // namespace di_setters_test
