/*
 * Checks the texts that the AI filter getters make from stored channel numbers. Each case writes a
 * value straight into one channel record and reads it back through a getter. Some getters take
 * only board and channel; others also take the requested item, which may end in "[asUnit(...)]" to
 * ask for a conversion. A refused request must leave the caller's text alone, and the generic
 * getter must also log it.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_getters.h"

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "ai_getter_test_support.h"
#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace ai_filter_getters_test {

using Channel = tagBOARD_AI_CHANNEL_PROP;
using namespace ai_test;

class AiFilterGetters : public GetterTest {
protected:
    // The getters below are called with (1, 2) to match this record. The two numbers differ, so
    // swapped arguments would read another channel.
    Channel& stored() { return channel(1, 2); }
};

TEST_F(AiFilterGetters, NumbersAndMarkers)
{
    using Getter = std::function<int32_t(int32_t, int32_t, std::string&)>;
    // Binds the item text, so that getters with and without it fit into one table.
    const auto fir = [](PropGetter2 getter, const char* item) {
        return Getter([=](int32_t b, int32_t c, std::string& s) { return getter(b, c, item, s); });
    };
    // Numbers are written with at most seven significant digits: 12345678 becomes 1.234568E+07
    // while 65537 stays plain. Property names match in any letter case. A unit scales the value,
    // 2500 to 2.5 for kHz, and NoUnit leaves it as stored. A not-used marker wins over the unit,
    // which is why a length asked for in volts is still answered.
    const struct {
        const char* what;
        std::function<void(Channel&)> store;
        Getter getter;
        const char* text;
    } cases[] = {
        {"lpfilter_val", [](Channel& c) { c.lpfilter_val = 1000.0F; }, ai_rows::getter("lpfilter_val"), "1000"},
        {"lpfilter_val not used", [](Channel& c) { c.lpfilter_val = kNotUsed; }, ai_rows::getter("lpfilter_val"),
         "PARAM_NOT_USED"},
        {"lpfilter_order", [](Channel& c) { c.lpfilter_order = 4; }, ai_rows::getter("lpfilter_order"), "4"},
        {"hpfilter_order", [](Channel& c) { c.hpfilter_order = 2; }, ai_rows::getter("hpfilter_order"), "2"},
        {"iirfilter_val", [](Channel& c) { c.iirfilter_val = 0.5F; }, ai_rows::getter("iirfilter_val"), "0.5"},
        {"iirfilter_order", [](Channel& c) { c.iirfilter_order = 8; }, ai_rows::getter("iirfilter_order"), "8"},
        {"iirfilter_delay not used", [](Channel& c) { c.iirfilter_delay = 0x7ffffc00; },
         ai_rows::getter("iirfilter_delay"), "PARAM_NOT_USED"},
        {"hpiirfilter_order", [](Channel& c) { c.hpiirfilter_order = 1; }, ai_rows::getter("hpiirfilter_order"),
         "1"},
        {"firfilter_delay", [](Channel& c) { c.firfilter_delay = 0.00125F; }, ai_rows::getter("firfilter_delay"),
         "0.00125"},
        {"firfilter_passfreq", [](Channel& c) { c.firfilter_passfreq = 12345678.0F; },
         ai_rows::getter("firfilter_passfreq"), "1.234568E+07"},
        {"stored 65537 is a number", [](Channel& c) { c.lpfilter_val = 65537.0F; }, ai_rows::getter("lpfilter_val"),
         "65537"},
        {"fir cut-off Off", [](Channel& c) { c.firfilter_lowcutofffreq[0] = kOff; },
         fir(ai_rows::namedGetter("firfilter_lowcutofffreq_0"), "firfilter_lowcutofffreq_0"), "Off"},
        {"fir cut-off other case", [](Channel& c) { c.firfilter_highcutofffreq[1] = 2500.0F; },
         fir(ai_rows::namedGetter("firfilter_highcutofffreq_1"), "FIRFilter_HighCutOffFreq_1"), "2500"},
        {"fir cut-off in kHz", [](Channel& c) { c.firfilter_lowcutofffreq[2] = 2500.0F; },
         fir(ai_rows::namedGetter("firfilter_lowcutofffreq_2"), "firfilter_lowcutofffreq_2[asUnit(kHz)]"), "2.5"},
        {"fir cut-off unconverted", [](Channel& c) { c.firfilter_highcutofffreq[2] = 2500.0F; },
         fir(ai_rows::namedGetter("firfilter_highcutofffreq_2"), "firfilter_highcutofffreq_2[asUnit(NoUnit)]"), "2500"},
        {"fir skipper", [](Channel& c) { c.firfilter_skipper[2] = 2; },
         fir(ai_rows::namedGetter("firfilter_skipper_2"), "firfilter_skipper_2"), "2"},
        {"fir length", [](Channel& c) { c.firfilter_length = 0x7ffffc00; },
         fir(ai_rows::namedGetter("firfilter_length"), "FIRFILTER_LENGTH[asUnit(V)]"), "PARAM_NOT_USED"},
    };
    for (const auto& c : cases) {
        c.store(stored());
        // A text that is not empty shows that the getter replaces the content and does not append
        // to it.
        std::string sval = "in";
        EXPECT_EQ(c.getter(1, 2, sval), 0) << c.what;
        EXPECT_EQ(sval, c.text) << c.what;
    }
    // Successful reads write nothing to the log.
    EXPECT_TRUE(log_test::messages(devLog).empty());
}

TEST_F(AiFilterGetters, HighPassFrequencies)
{
    // The order of the checks shows in the wrong names. A not-used value is reported before the
    // item is looked at, so "hpfilter_valx" succeeds. For Off, the plain high-pass getter checks
    // the name first and refuses it, while the IIR getter answers "Off" anyway. Numbers are scaled
    // from Hz, 0.5 giving 500 in mHz, and volts are refused.
    const struct {
        bool iir;
        float stored;
        const char* item;
        int32_t result;
        const char* text;
    } cases[] = {
        {false, 0.5F, "hpfilter_val", 0, "0.5"},
        {false, 0.5F, "hpfilter_val[asUnit(mHz)]", 0, "500"},
        {false, 0.5F, "hpfilter_val[asUnit(kHz)]", 0, "0.0005"},
        {false, 0.5F, "hpfilter_val[asUnit(V)]", ERR_COMMAND_INVALID, "in"},
        {false, kNotUsed, "hpfilter_valx", 0, "PARAM_NOT_USED"},
        {false, kOff, "HPFILTER_VAL", 0, "Off"},
        {false, kOff, "hpfilter_val[asUnit(mHz)]", 0, "Off"},
        {false, kOff, "hpfilter_valx", ERR_COMMAND_INVALID, "in"},
        {true, kOff, "hpiirfilter_valx", 0, "Off"},
        {true, kNotUsed, "", 0, "PARAM_NOT_USED"},
        {true, 10.0F, "hpiirfilter_val[asUnit(kHz)]", 0, "0.01"},
    };
    for (const auto& c : cases) {
        (c.iir ? stored().hpiirfilter_val : stored().hpfilter_val) = c.stored;
        std::string sval = "in";
        // Both functions have the same signature, so one pointer serves either kind of case.
        const auto getter = c.iir ? &GetChannelPropAiHPIIRFilterVal_Str : &GetChannelPropAiHPFilterVal_Str;
        EXPECT_EQ(getter(1, 2, c.item, sval), c.result) << c.item;
        EXPECT_EQ(sval, c.text) << c.item;
    }
}

TEST_F(AiFilterGetters, GenericGetterRefusalIsLoggedUnderItsName)
{
    const float stored = 2500.0F;
    // Unlike the property name, the unit part depends on letter case: "asunit" and "kHZ" are both
    // refused. Volts are spelled correctly but do not measure a frequency.
    for (const char* item : {"firfilter_lowcutofffreq_0[asunit(kHz)]", "firfilter_lowcutofffreq_0[asUnit(V)]",
                             "firfilter_lowcutofffreq_0[asUnit(kHZ)]"}) {
        // Starts a fresh log for each item, because the number of lines is checked below.
        startLog();
        std::string sval = "before";
        EXPECT_EQ(getChannelPropGeneric(item, sval, "firfilter_lowcutofffreq_0", &stored), ERR_COMMAND_INVALID);
        EXPECT_EQ(sval, "before");
        const std::vector<std::string> lines = log_test::messages(devLog);
        // Ends the test here if the count is wrong, since both lines are indexed next.
        ASSERT_EQ(lines.size(), 2u) << item;
        char address[32];
        // The log holds the pointer's address, which changes from run to run, so the expected text
        // is built from the same pointer with the same format.
        std::snprintf(address, sizeof address, "%p", static_cast<const void*>(item));
        EXPECT_EQ(lines[0], std::string("Entering getChannelPropGeneric( char* pcItem = '") + item + "' (0x" +
                                address + "), std::string sval = 'before',) : ERR_COMMAND_INVALID (100009)");
        EXPECT_EQ(lines[1], "... exiting getChannelPropGeneric.");
    }

    startLog();
    std::string sval = "before";
    const uint32_t length = 64;
    // A null item is refused like a wrong one and appears in the log as *NA* without quotes.
    EXPECT_EQ(getChannelPropGeneric(nullptr, sval, "firfilter_length", &length), ERR_COMMAND_INVALID);
    EXPECT_EQ(sval, "before");
    const std::vector<std::string> lines = log_test::messages(devLog);
    ASSERT_FALSE(lines.empty());
    // C libraries print a null pointer differently, so its text is produced here and not written
    // out.
    char nullAddress[32];
    std::snprintf(nullAddress, sizeof nullAddress, "%p", static_cast<const void*>(nullptr));
    EXPECT_EQ(lines[0], std::string("Entering getChannelPropGeneric( char* pcItem = *NA* (0x") + nullAddress +
                            "), std::string sval = 'before',) : ERR_COMMAND_INVALID (100009)");
}

TEST_F(AiFilterGetters, AddressesOutsideLeaveTheTextAlone)
{
    // Board -1 with channel 40 has two mistakes and reports the board, so the board is checked
    // before the channel.
    for (const auto& [board, channel, result] : {std::tuple {129, 0, ERR_BOARD_NOT_FOUND},
                                                 std::tuple {-1, 40, ERR_BOARD_NOT_FOUND},
                                                 std::tuple {0, 32, ERR_AI_CHANNEL_NOT_VALID}}) {
        // One text goes through all four getters, and a single check at the end shows that none of
        // them touched it.
        std::string sval = "kept";
        EXPECT_EQ(ai_rows::getter("lpfilter_val")(board, channel, sval), result);
        EXPECT_EQ(GetChannelPropAiHPFilterVal_Str(board, channel, "hpfilter_val", sval), result);
        EXPECT_EQ(ai_rows::namedGetter("firfilter_skipper_0")(board, channel, "firfilter_skipper_0", sval), result);
        EXPECT_EQ(ai_rows::namedGetter("firfilter_length")(board, channel, "firfilter_length", sval), result);
        EXPECT_EQ(sval, "kept");
    }
}

} // namespace ai_filter_getters_test
