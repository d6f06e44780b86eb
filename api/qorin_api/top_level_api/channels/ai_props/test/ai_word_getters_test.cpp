/*
 * Checks the getters that turn a stored number of an AI channel into a word. The tests write a
 * code straight into the device record, call a getter with board, channel and a string, and
 * compare the result and the string. Getters that also take an item name are first wrapped by
 * withItem, so that both call forms fit one table. The fixture sets up just the scoped device
 * table, with no board manager or property document. A code without a word gives an empty text and
 * still succeeds, while a refused address leaves the text alone.
 */
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_input_type_setters.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ai_word_getters_test {

using Channel = tagBOARD_AI_CHANNEL_PROP;
using Getter = std::function<int32_t(int32_t, int32_t, std::string&)>;

// A form-2 getter as form 1: the item never changes the value.
Getter withItem(PropGetter2 getter, const char* item)
{
    // The lambda captures the item pointer, not a copy of the characters, so the text must outlive
    // the returned function; the callers here pass string literals.
    return [getter, item](int32_t board, int32_t channel, std::string& sval) {
        return getter(board, channel, item, sval);
    };
}

class AiWordGetters : public ::testing::Test {
protected:
    // Returns the slot itself, so a value assigned through it is what the getters read next. The
    // index is cast to size_t, so c must not be negative.
    Channel& channel(int board, int c) { return table.record(board).m_ai_channels[static_cast<size_t>(c)]; }

    // Google Test builds a new fixture object for each test, so this is set up and torn down
    // around each one.
    qn_testing::ScopedDeviceTable table;
};

// The same code means different things in different fields: 1 is "True" for Used, "Voltage" for
// Mode and "Butterworth" for lpfilter_type. A getter tied to the wrong word list shows up here.
TEST_F(AiWordGetters, StoredWordsByTheirKind)
{
    const struct {
        const char* what;
        Getter getter;
        // Points to the field that the row's getter must read, which lets one loop serve them all.
        // This works because the fields share the type uint32_t.
        uint32_t Channel::*member;
        // Small codes belong to the field's own list, while some large ones are shared: 0x7ffff100
        // is "On" for zeropaddingmode and firfilter_advantialiasing, and 0x7ffffc00 is
        // PARAM_NOT_USED for Used and sourcechannel_a.
        uint32_t stored;
        // Empty where the field has no word for the code. The lists end at different places:
        // sourcechannel_a knows 24 but not 25, and code 2 is "Chepyshev" for hpfilter_type but
        // nothing for iirfilter_type. For SensorType and LinearisationTable, 0 has no word either.
        const char* text;
    } cases[] = {
        {"Used 1", ai_rows::getter("Used"), &Channel::Used, 1, "True"},
        {"Used 0", ai_rows::getter("Used"), &Channel::Used, 0, "False"},
        {"Used not used", ai_rows::getter("Used"), &Channel::Used, 0x7ffffc00, "PARAM_NOT_USED"},
        {"Mode", ai_rows::getter("Mode"), &Channel::Mode, 1, "Voltage"},
        {"Mode of an output", ai_rows::getter("Mode"), &Channel::Mode, 54, "FunctionGenerator"},
        {"InputType", ai_rows::getter("InputType"), &Channel::InputType, 4, "DIFF"},
        {"lpfilter_type", ai_rows::getter("lpfilter_type"), &Channel::lpfilter_type, 1, "Butterworth"},
        {"hpfilter_type", ai_rows::getter("hpfilter_type"), &Channel::hpfilter_type, 2, "Chepyshev"},
        {"iirfilter_type", ai_rows::getter("iirfilter_type"), &Channel::iirfilter_type, 2, ""},
        {"hpiirfilter_type", ai_rows::getter("hpiirfilter_type"), &Channel::hpiirfilter_type, 0, "Bessel"},
        {"shunttype 0", ai_rows::getter("shunttype"), &Channel::shunttype, 0, "Internal"},
        {"SensorType 0", ai_rows::getter("SensorType"), &Channel::SensorType, 0, ""},
        {"SensorType 12", ai_rows::getter("SensorType"), &Channel::SensorType, 12, "Typeu"},
        {"LinearisationTable 0", ai_rows::getter("LinearisationTable"), &Channel::LinearisationTable, 0, ""},
        {"LinearisationTable 3", ai_rows::getter("LinearisationTable"), &Channel::LinearisationTable, 3, "pt_test"},
        {"inputimpedance", ai_rows::getter("inputimpedance"), &Channel::inputimpedance, 2, "1M"},
        {"zeropaddingmode On", ai_rows::getter("zeropaddingmode"), &Channel::zeropaddingmode, 0x7ffff100, "On"},
        {"zeropaddingmode Auto", ai_rows::getter("zeropaddingmode"), &Channel::zeropaddingmode, 0x7ffff400, "Auto"},
        {"zeropaddingmode 2", ai_rows::getter("zeropaddingmode"), &Channel::zeropaddingmode, 2, "Input"},
        {"upsampling", ai_rows::getter("upsampling"), &Channel::upsampling, 0x7ffff200, "Off"},
        {"AutoRanging", ai_rows::getter("AutoRanging"), &Channel::AutoRanging, 1, "True"},
        {"OutputMode", ai_rows::getter("OutputMode"), &Channel::OutputMode, 1, "HighResolution"},
        {"sourcechannel_a 24", ai_rows::getter("sourcechannel_a"), &Channel::sourcechannel_a, 24, "ZERO"},
        {"sourcechannel_a 25", ai_rows::getter("sourcechannel_a"), &Channel::sourcechannel_a, 25, ""},
        {"sourcechannel_a not used", ai_rows::getter("sourcechannel_a"), &Channel::sourcechannel_a, 0x7ffffc00,
         "PARAM_NOT_USED"},
        {"sourcechannel_b 16", ai_rows::getter("sourcechannel_b"), &Channel::sourcechannel_b, 16, "PATTERN0"},
        {"MathOperation", ai_rows::getter("MathOperation"), &Channel::MathOperation, 2, "Mult"},
        {"OutputValueType", ai_rows::getter("OutputValueType"), &Channel::OutputValueType, 2, "RMS"},
        {"OutputValueWindowType", ai_rows::getter("OutputValueWindowType"), &Channel::OutputValueWindowType, 1,
         "Fixed"},
        {"Direction", ai_rows::getter("Direction"), &Channel::Direction, 2, "InputOutput"},
        {"WaveForm 3", ai_rows::getter("WaveForm"), &Channel::WaveForm, 3, "PATTERN0"},
        {"WaveForm 16", ai_rows::getter("WaveForm"), &Channel::WaveForm, 16, ""},
        {"iir delay compensation", withItem(ai_rows::namedGetter("iirfilterdelaycompensationenabled"), "x"),
         &Channel::iirfilterdelaycompensationenabled, 1, "True"},
        {"fir anti-aliasing", withItem(ai_rows::namedGetter("firfilter_advantialiasing"), "firfilter_advantialiasing"),
         &Channel::firfilter_advantialiasing, 2, "Manual"},
        {"fir anti-aliasing On", withItem(ai_rows::namedGetter("firfilter_advantialiasing"), ""),
         &Channel::firfilter_advantialiasing, 0x7ffff100, "On"},
        {"fir delay compensation", withItem(ai_rows::namedGetter("firfilter_delaycompensation"),
                                            "FIRFILTER_DELAYCOMPENSATION"),
         &Channel::firfilter_delaycompensation, 1, "True"},
        {"fir type", withItem(ai_rows::namedGetter("firfilter_type"), "firfilter_type"), &Channel::firfilter_type, 3,
         "Bandstop"},
        {"fir window", withItem(ai_rows::namedGetter("firfilter_window"), "firfilter_window"),
         &Channel::firfilter_window, 1,
         "HANN"},
    };
    for (const auto& c : cases) {
        // Only the row's own field is written, and values from earlier rows stay in the channel,
        // so each row must set its field before the call.
        channel(4, 7).*c.member = c.stored;
        // Starts with other text, so that an expected empty string proves that the getter wrote to
        // it.
        std::string sval = "xyz";
        EXPECT_EQ(c.getter(4, 7, sval), 0) << c.what;
        EXPECT_EQ(sval, c.text) << c.what;
    }
}

// Codes without a unit name give an empty text with result 0, not an error. For example, 0x10000
// gives "V" and 0x11003 gives "mV", while 0x5000 gives nothing.
TEST_F(AiWordGetters, UnitsByTheirFirstName)
{
    const struct {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0x11003, "mV"}, {0x10000, "V"}, {0x21003, "mA"}, {0xffff0000u, ""}, {0xffff0001u, ""}, {0x5000, ""},
    };
    for (const auto& c : cases) {
        // Channel 31 is the highest index accepted; 32 is refused in the address test below.
        channel(0, 31).rangeunit = c.code;
        // Both fields get the same code, so the two getters have to agree on its name.
        channel(0, 31).ExcitationUnit = c.code;
        std::string range = "was";
        std::string excitation = "was";
        EXPECT_EQ(ai_rows::getter("rangeunit")(0, 31, range), 0);
        EXPECT_EQ(ai_rows::getter("ExcitationUnit")(0, 31, excitation), 0);
        // std::hex makes a failure message show the code in the base that the table uses.
        EXPECT_EQ(range, c.text) << std::hex << c.code;
        EXPECT_EQ(excitation, c.text) << std::hex << c.code;
    }
}

// When both numbers are wrong the board is reported: board 129 with channel 32 gives
// ERR_BOARD_NOT_FOUND. Board 128 is still accepted, and 129 is not.
TEST_F(AiWordGetters, AddressesOutsideLeaveTheTextAlone)
{
    const struct {
        int board;
        int channel;
        int32_t result;
    } cases[] = {
        {129, 0, ERR_BOARD_NOT_FOUND},   {-1, 0, ERR_BOARD_NOT_FOUND},       {129, 32, ERR_BOARD_NOT_FOUND},
        {0, 32, ERR_AI_CHANNEL_NOT_VALID}, {0, -1, ERR_AI_CHANNEL_NOT_VALID}, {128, 0, 0},
    };
    // Three plain getters and a wrapped one, so the address rules are checked for both call forms.
    const Getter getters[] = {ai_rows::getter("Mode"), ai_rows::getter("rangeunit"),
                              ai_rows::getter("WaveForm"), withItem(ai_rows::namedGetter("firfilter_type"),
                                                                    "firfilter_type")};
    table.record(128).m_ai_channels[0].Mode = 1; // the virtual target's slot reads like any other
    for (const auto& getter : getters) {
        for (const auto& c : cases) {
            std::string sval = "kept";
            EXPECT_EQ(getter(c.board, c.channel, sval), c.result) << c.board << "/" << c.channel;
            // The row for board 128 succeeds and may overwrite the text, so this check applies to
            // refusals alone.
            if (c.result != 0) {
                EXPECT_EQ(sval, "kept");
            }
        }
    }
    std::string mode;
    // Ends the test if the read fails, since the text would then say nothing about the stored
    // mode.
    ASSERT_EQ(ai_rows::getter("Mode")(128, 0, mode), 0);
    EXPECT_EQ(mode, "Voltage");
}

} // namespace ai_word_getters_test
