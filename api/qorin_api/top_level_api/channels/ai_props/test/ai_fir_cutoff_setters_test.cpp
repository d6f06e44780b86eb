/*
 * Checks how text written to the AI FIR cut-off properties ends up in a channel's stored floats.
 * The fixture puts lists and limits on the channels' mode properties, and the tests write through
 * the text entry point, which finds the setters in the installed handler table. One test varies
 * value, limits and prior state on a single property; the other sends one value to each property
 * and looks at both bands for stray writes.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_fir_cutoff_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"

#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_setter_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace ai_fir_cutoff_setters_test {

using namespace ai_setter_test;

// Every cut-off lists 1000, 5000 and 10000 on channels 0, 1, 3 and 4: channel 0 without limits,
// the others within ProgMin and ProgMax of 1000 .. 10000 (channel 1), 500 .. 20000 (channel 3)
// and 1000 .. 9000 (channel 4); channel 2's mode has no cut-off.
class AiFirCutOffSetters : public ::testing::Test, public qn_testing::AiModeBoard {
protected:
    AiFirCutOffSetters()
    {
        // The channel count, the property tree and the stored mode must agree for channel 4 to be
        // usable, so all three are set here.
        table.record(0).m_channel_counts.ai = 5;
        board().getProperties()->addChannel(4, PropChannelAI);
        channel(4).Mode = kVoltage;
        const struct {
            int channel;
            const char* progMin; // null: no limits
            const char* progMax;
        } limits[] = {{0, nullptr, nullptr}, {1, "1000", "10000"}, {3, "500", "20000"}, {4, "1000", "9000"}};
        for (const char* band : {"low", "high"})
            for (int stage = 0; stage < 3; ++stage) {
                const std::string name = std::string("firfilter_") + band + "cutofffreq_" + std::to_string(stage);
                for (const auto& l : limits) {
                    addFloats(modeProperty(l.channel, name), {1000.0F, 5000.0F, 10000.0F});
                    if (l.progMin != nullptr) {
                        setAttribute(modeProperty(l.channel, name), "ProgMin", l.progMin);
                        setAttribute(modeProperty(l.channel, name), "ProgMax", l.progMax);
                    }
                }
            }
        // Gives channel 2 a property of another name, so its mode exists and the lookup fails on
        // the cut-off alone.
        modeProperty(2, "Other");
    }

    ScopedPropHandlerTable ai {2, AiPropHandlerTable};
};

TEST_F(AiFirCutOffSetters, ValuesTakenClampedOrMovedUp)
{
    // A value outside the limits is clamped first and then matched with the list. On channel 4,
    // 20000 becomes 9000, which is not listed, so the next higher element 10000 is stored with a
    // warning, although it lies above ProgMax. On channel 3, 100 becomes 500, below every element,
    // so the lowest, 1000, is stored with an error. A value inside the limits, such as 3000, is
    // stored as it is.
    const struct {
        const char* what;
        int channel;
        float before;
        const char* text;
        int32_t result;
        float stored;
    } cases[] = {
        {"listed", 0, 1000.0F, "5000", 0, 5000.0F},
        {"unlisted without limits: nothing stored", 0, 5000.0F, "3000", 0, 5000.0F},
        {"within the limits", 3, 1000.0F, "3000", 0, 3000.0F},
        {"unit text ignored", 1, 1000.0F, "3000.5 Hz", 0, 3000.5F},
        {"clamped onto ProgMax, an element", 1, 1000.0F, "20000", 0, 10000.0F},
        {"clamped, then moved up", 4, 1000.0F, "20000", WARNING_AI_FIRFILTER_VAL_ADJUSTED, 10000.0F},
        {"clamped below all", 3, 5000.0F, "100", ERROR_AI_FIRFILTER_VAL_TO_LOW, 1000.0F},
        {"clamped above all", 3, 5000.0F, "30000", ERROR_AI_FIRFILTER_VAL_TO_HIGH, 10000.0F},
        {"not used", 0, kNotUsedFloat, "5000", WARNING_AI_FIRFILTER_VAL_NOT_USED, kNotUsedFloat},
        {"nonsense", 0, 1000.0F, "fast", ERROR_AI_FIRFILTER_VAL_NOT_VALID, 1000.0F},
        {"no such property", 2, 1000.0F, "5000", ERR_INTERNAL_ERROR, 1000.0F},
    };
    for (const auto& c : cases) {
        channel(c.channel).firfilter_highcutofffreq[1] = c.before;
        EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI" + std::to_string(c.channel), "firfilter_highcutofffreq_1",
                                             c.text),
                  c.result)
            << c.what;
        EXPECT_FLOAT_EQ(channel(c.channel).firfilter_highcutofffreq[1], c.stored) << c.what;
    }
}

TEST_F(AiFirCutOffSetters, EachPropertyItsOwnEntry)
{
    const struct {
        const char* name;
        bool high;
        size_t stage;
    } cases[] = {
        {"firfilter_lowcutofffreq_0", false, 0},  {"firfilter_lowcutofffreq_1", false, 1},
        {"firfilter_lowcutofffreq_2", false, 2},  {"firfilter_highcutofffreq_0", true, 0},
        {"firfilter_highcutofffreq_1", true, 1}, {"firfilter_highcutofffreq_2", true, 2},
    };
    for (const auto& c : cases) {
        // Zeroes every cut-off so that a write to the wrong entry shows. This also clears Mode,
        // which the setter needs to find the list, so it is set again.
        channel(0) = {};
        channel(0).Mode = kVoltage;
        changed(0) = 0;
        EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", c.name, "10000"), 0) << c.name;
        // Index 3 has no property in the table above and must stay 0. For
        // "firfilter_highcutofffreq_1" only the high entry 1 may hold 10000.
        for (size_t stage = 0; stage < 4; ++stage) {
            const bool target = stage == c.stage;
            EXPECT_EQ(channel(0).firfilter_lowcutofffreq[stage], target && !c.high ? 10000.0F : 0.0F) << c.name;
            EXPECT_EQ(channel(0).firfilter_highcutofffreq[stage], target && c.high ? 10000.0F : 0.0F) << c.name;
        }
        EXPECT_EQ(changed(0), 1) << c.name;
    }
}

} // namespace ai_fir_cutoff_setters_test
