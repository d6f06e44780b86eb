/*
 * Checks the getters that turn an AI channel's stored range limits into text: the whole range,
 * each limit alone and the middle of the range. Each test writes limits and unit straight into the
 * record of board 2, channel 5, then calls a getter directly or through its row in the property
 * table. The result code, the text and, where it matters, the log lines are compared. A text
 * preset to "in" or "kept" shows whether a getter wrote to it.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_range_getters.h"

#include "ai_getter_test_support.h"
#include "ai_row_test_support.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ai_range_getters_test {

using namespace ai_test;

class AiRangeGetters : public GetterTest {
protected:
    // Writes the record directly, so limits that no setter would accept, such as a marker or a
    // unit without a name, can be tested too.
    void store(float minimum, float maximum, int32_t unit)
    {
        tagBOARD_AI_CHANNEL_PROP& c = channel(2, 5);
        c.RangeMin = minimum;
        c.RangeMax = maximum;
        c.rangeunit = static_cast<uint32_t>(unit);
    }
};

TEST_F(AiRangeGetters, RangeAsOneText)
{
    // A range with opposite limits is named by its maximum alone, so -10..10 V reads "10 V" while
    // -5..10 V needs both. Without a unit the maximum stands alone even when the limits differ: -3
    // and 4 give "4".
    const struct {
        float minimum;
        float maximum;
        int32_t unit;
        const char* text;
    } cases[] = {
        {-10.0F, 10.0F, kVolt, "10 V"},
        {0.0F, 10.0F, kVolt, "0..10 V"},
        {-5.0F, 10.0F, kVolt, "-5..10 V"},
        {-0.5F, 0.5F, kMilliVolt, "0.5 mV"},
        {-10.0F, kNotUsed, kPlain, "PARAM_NOT_USED"}, // the maximum alone
        {-3.0F, 4.0F, kPlain, "4"},
        {kNotUsed, kNotUsed, kVolt, "PARAM_NOT_USED V"},
        {-10.0F, 10.0F, 0x5000, "10 "}, // a unit without a name
    };
    for (const auto& c : cases) {
        store(c.minimum, c.maximum, c.unit);
        std::string sval = "in";
        EXPECT_EQ(GetChannelPropAiRange_Str(2, 5, sval), 0);
        EXPECT_EQ(sval, c.text);
    }
}

TEST_F(AiRangeGetters, LimitsWithAndWithoutUnitRequests)
{
    // The bare name answers with number and unit. A request in brackets answers with the converted
    // number alone: -10 V is -10000 in mV, and 10 V is 0.01 in kV. NoUnit keeps the stored number
    // and drops the unit.
    store(-10.0F, 10.0F, kVolt);
    const struct {
        bool minimum;
        const char* item;
        const char* text;
    } cases[] = {
        {true, "rangemin", "-10 V"},
        {true, "RANGEMIN", "-10 V"},
        {false, "rangemax", "10 V"},
        {true, "rangemin[asUnit(mV)]", "-10000"},
        {true, "RANGEMIN[asUnit(mV)]", "-10000"},
        {true, "rangemin[asUnit(NoUnit)]", "-10"},
        {false, "rangemax[asUnit(kV)]", "0.01"},
    };
    for (const auto& c : cases) {
        std::string sval = "in";
        const PropGetter2 getter = ai_rows::namedGetter(c.minimum ? "rangemin" : "rangemax");
        EXPECT_EQ(getter(2, 5, c.item, sval), 0) << c.item;
        EXPECT_EQ(sval, c.text) << c.item;
    }
    EXPECT_TRUE(log_test::messages(devLog).empty());
}

TEST_F(AiRangeGetters, UnitRequestsThatCannotBeServed)
{
    store(-10.0F, 10.0F, kVolt);
    // The property name may be in any case, but asUnit and the unit's name may not. A unit of
    // another kind, text after the bracket and a longer name are refused as well.
    for (const char* item : {"rangemin[asunit(mV)]", "rangemin[asUnit(mv)]", "rangemin[asUnit(mA)]",
                             "rangemin[asUnit(mV)]x", "rangeminimum"}) {
        // Starts the log afresh for each item, since the count below expects exactly the two lines
        // of one call.
        startLog();
        std::string sval = "in";
        EXPECT_EQ(ai_rows::namedGetter("rangemin")(2, 5, item, sval), ERR_COMMAND_INVALID) << item;
        EXPECT_EQ(sval, "in");
        const std::vector<std::string> lines = log_test::messages(devLog);
        ASSERT_EQ(lines.size(), 2u) << item;
        EXPECT_EQ(lines[0], "Entering GetChannelPropAiRangeMin_Str( int nBoardNo = 2, int nChannelNo = 5, std::string "
                            "sval = 'in',) : ERR_COMMAND_INVALID (100009)");
        EXPECT_EQ(lines[1], "... exiting GetChannelPropAiRangeMin_Str.");
    }
}

TEST_F(AiRangeGetters, PlainLimitsIgnoreTheItem)
{
    // With limits that carry no unit the item text is not examined, so even a malformed request
    // gets the plain number.
    store(-5.0F, 5.0F, kPlain);
    std::string sval;
    EXPECT_EQ(ai_rows::namedGetter("rangemin")(2, 5, "rangemin[asunit(bad)]", sval), 0);
    EXPECT_EQ(sval, "-5");
    EXPECT_EQ(ai_rows::namedGetter("rangemax")(2, 5, "rangemax", sval), 0);
    EXPECT_EQ(sval, "5");
    EXPECT_EQ(GetChannelPropAiScaleOffset_Str(2, 5, sval), 0);
    EXPECT_EQ(sval, "0");
}

TEST_F(AiRangeGetters, ScaleOffsetIsTheMiddle)
{
    // The middle is half the sum of the limits, (2 + 3) / 2 = 2.5, and it is written without the
    // unit although the range is in volts.
    const struct {
        float minimum;
        float maximum;
        const char* text;
    } cases[] = {{-10.0F, 10.0F, "0"}, {0.0F, 10.0F, "5"}, {2.0F, 3.0F, "2.5"}};
    for (const auto& c : cases) {
        store(c.minimum, c.maximum, kVolt);
        std::string sval;
        EXPECT_EQ(GetChannelPropAiScaleOffset_Str(2, 5, sval), 0);
        EXPECT_EQ(sval, c.text);
    }
}

// The limit rows hand group numbers through: the getters check them themselves.
TEST_F(AiRangeGetters, AddressesOutsideLeaveTheTextAlone)
{
    // The board is checked before the channel, so an address with both numbers outside reports the
    // board. Channel 32 is the first one past the end.
    const struct {
        int board;
        int channel;
        int32_t result;
    } cases[] = {
        {129, 0, ERR_BOARD_NOT_FOUND},
        {-1, 0, ERR_BOARD_NOT_FOUND},
        {TARGET_BOARD_ALL, TARGET_INDEX_ALL, ERR_BOARD_NOT_FOUND},
        {5, 32, ERR_AI_CHANNEL_NOT_VALID},
        {5, TARGET_INDEX_ALL, ERR_AI_CHANNEL_NOT_VALID},
        {5, TARGET_INDEX_GROUP, ERR_AI_CHANNEL_NOT_VALID},
    };
    for (const auto& c : cases) {
        std::string sval = "kept";
        EXPECT_EQ(GetChannelPropAiRange_Str(c.board, c.channel, sval), c.result);
        EXPECT_EQ(ai_rows::namedGetter("rangemin")(c.board, c.channel, "rangemin", sval), c.result);
        // The item "x" names nothing, yet the address error is returned: the address is checked
        // before the item.
        EXPECT_EQ(ai_rows::namedGetter("rangemax")(c.board, c.channel, "x", sval), c.result);
        EXPECT_EQ(GetChannelPropAiScaleOffset_Str(c.board, c.channel, sval), c.result);
        EXPECT_EQ(sval, "kept");
    }
    // A refused address writes no log line, unlike a refused unit request.
    EXPECT_TRUE(log_test::messages(devLog).empty());
}

TEST_F(AiRangeGetters, DebugLinesOfTheRange)
{
    // At this level a successful call is logged too, with its intermediate values between the
    // entry and exit lines, the high limit before the low one.
    uni::log::setLogLevel(uni::log::LogDeveloperDebug);
    store(0.0F, 10.0F, kVolt);
    std::string sval;
    ASSERT_EQ(GetChannelPropAiRange_Str(2, 5, sval), 0);
    EXPECT_EQ(log_test::messages(devLog),
              (std::vector<std::string> {
                  "Entering GetChannelPropAiRange_Str( int nBoardNo = 2, int nChannelNo = 5, std::string sval = '',) : "
                  " VALUEUNIT vuHigh = {Val = 10.000000; Unit = 0x00010000}, ",
                  " VALUEUNIT vuLow = {Val = 0.000000; Unit = 0x00010000}, ",
                  "... exiting GetChannelPropAiRange_Str.",
              }));
}

} // namespace ai_range_getters_test
