/*
 * Drives the counter setters with text and checks three things together: the result code, the
 * field in the record and the channel's change flag. The cases are grouped by how a setter treats
 * its value: enumerated names, floats that are clamped or rounded, the coupled trigger and re-arm
 * levels, and properties that are checked but not stored. Changing the mode is tested apart
 * because it rewrites many fields from the property document. The last test pins the table that
 * maps those fields to document elements.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_setters.h"

#include "qorin_api/top_level_api/channels/cnt_props/cnt_defaults_list.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "cnt_board_fixture.h"
#include "cnt_row_test_support.h"

#include <string>

namespace cnt_setters_test {

using CntSetters = cnt_test::CntBoard;
using cnt_test::kNotUsed;
using cnt_test::kNotUsedFloat;
using TextSetter = int32_t (*)(int32_t, int32_t, const std::string&);

TEST_F(CntSetters, AddressesOutsideTheRecordStoreNothing)
{
    // One setter from each of several kinds of property, since each kind has to check the address
    // before it touches the record.
    const TextSetter setters[] = {
        cnt_rows::setter("used"),      &SetChannelPropCntThreshold_Str, cnt_rows::setter("source_a"),
        cnt_rows::setter("inverted_a"), cnt_rows::setter("filter_a"),   cnt_rows::setter("countdown"),
        cnt_rows::setter("encodermode"), cnt_rows::setter("threshold_a"), cnt_rows::setter("sampleratedivider"),
    };
    for (const TextSetter setter : setters) {
        // The text "1" is the same for all of them; the address codes show that board and channel
        // are judged before the value.
        EXPECT_EQ(setter(129, 0, "1"), ERR_BOARD_NOT_FOUND);
        EXPECT_EQ(setter(-1, 0, "1"), ERR_BOARD_NOT_FOUND);
        EXPECT_EQ(setter(0, 16, "1"), ERR_CNT_CHANNEL_NOT_VALID);
        EXPECT_EQ(setter(0, -1, "1"), ERR_CNT_CHANNEL_NOT_VALID);
    }
    // A document may describe more counters than the record's 16 blocks.
    board()->addChannel(16, PropChannelCNT);
    // With a node and a mode present in the document, the mode lookup alone would succeed for
    // counter 16. Only a check against the record's size can refuse it.
    board()->addChannelMode(16, PropChannelCNT, "Events");
    EXPECT_EQ(SetChannelPropCntMode_Str(0, 16, "Events"), ERR_CNT_CHANNEL_NOT_VALID);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(flag(channel), 0) << channel;
}

TEST_F(CntSetters, EnumeratedProperties)
{
    // The pointer to member lets one loop cover many fields. Names are taken whatever their letter
    // case, but a digit is no substitute: "1" is refused for Inverted_A. The row with 0x7ffff800
    // stored accepts the same "1", which shows that equality with the stored value is tested
    // before the offered values are searched. The same order explains why "True" is fine for a
    // used counter during acquisition, while a real change is refused.
    const struct {
        const char* what;
        TextSetter setter;
        int32_t BOARD_CNT_CHANNEL_PROP::*field;
        int32_t stored;
        bool acquiring;
        const char* text;
        int32_t result;
        int32_t storedAfter;
    } cases[] = {
        {"inverted_a", cnt_rows::setter("inverted_a"), &BOARD_CNT_CHANNEL_PROP::Inverted_A, 0, false, "true", 0, 1},
        {"no numeric reading", cnt_rows::setter("inverted_a"), &BOARD_CNT_CHANNEL_PROP::Inverted_A, 0, false, "1",
         131512, 0},
        {"same value, no lookup", cnt_rows::setter("inverted_a"), &BOARD_CNT_CHANNEL_PROP::Inverted_A, 0x7ffff800,
         false, "1", 0, 0x7ffff800},
        {"not used", cnt_rows::setter("inverted_a"), &BOARD_CNT_CHANNEL_PROP::Inverted_A, kNotUsed, false, "True",
         -131510, kNotUsed},
        {"source_a", cnt_rows::setter("source_a"), &BOARD_CNT_CHANNEL_PROP::Source_A, 20, false, "DI1", 0, 32},
        {"source not offered", cnt_rows::setter("source_a"), &BOARD_CNT_CHANNEL_PROP::Source_A, 20, false, "Trig3",
         131412, 20},
        {"a mode is no source", cnt_rows::setter("source_a"), &BOARD_CNT_CHANNEL_PROP::Source_A, 20, false, "Events",
         131412, 20},
        {"reset, stored value not offered", cnt_rows::setter("reset"), &BOARD_CNT_CHANNEL_PROP::Reset, 1, false,
         "True", 132112, 1},
        {"reset", cnt_rows::setter("reset"), &BOARD_CNT_CHANNEL_PROP::Reset, 0, false, "onsignal", 0, 3},
        {"countdown", cnt_rows::setter("countdown"), &BOARD_CNT_CHANNEL_PROP::CountDown, 0,
         false, "True", 0, 1},
        {"encodermode: the setter finds the marker", cnt_rows::setter("encodermode"),
         &BOARD_CNT_CHANNEL_PROP::EncoderMode, kNotUsed, false, "X4", -133510, kNotUsed},
        {"modesub of the channel", cnt_rows::setter("modesub"), &BOARD_CNT_CHANNEL_PROP::Mode_Sub, 0, false,
         "Frequency", 0, 2},
        {"inputsub: Auto of its own category", cnt_rows::setter("inputsub"), &BOARD_CNT_CHANNEL_PROP::Source_Sub, 0,
         false, "Auto", 133812, 0},
        {"used", cnt_rows::setter("used"), &BOARD_CNT_CHANNEL_PROP::used, 0, false, "True", 0, 1},
        {"used while acquiring", cnt_rows::setter("used"), &BOARD_CNT_CHANNEL_PROP::used, 0, true, "True",
         ERR_DAQ_ALREADY_STARTED, 0},
        {"used unchanged while acquiring", cnt_rows::setter("used"), &BOARD_CNT_CHANNEL_PROP::used, 1, true, "True",
         0, 1},
        {"usedsub answers used's codes", cnt_rows::setter("usedsub"), &BOARD_CNT_CHANNEL_PROP::subCounterUsed, 0,
         false, "yes", 134012, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the tested field is set; the other fields of counter 2 carry over from earlier
        // rows. No row changes the mode, so the values on offer stay those of "Events".
        channelAt(2).*c.field = c.stored;
        // Written for every row, so that an acquiring row does not affect the next one.
        record().m_acq_running = c.acquiring ? 1 : 0;
        flag(2) = 0;
        EXPECT_EQ(c.setter(0, 2, c.text), c.result);
        EXPECT_EQ(channelAt(2).*c.field, c.storedAfter);
        // For these properties the flag goes up exactly when the stored value changes, so the
        // expectation can be computed from the row.
        EXPECT_EQ(flag(2), c.storedAfter != c.stored ? 1 : 0);
    }
}

TEST_F(CntSetters, FloatPropertiesClampOrRound)
{
    // The flag has its own column because a float setter raises it even when 50 replaces 50.
    // Out-of-range numbers are stored at the limit: 150 becomes 100 and -1 becomes 0. The
    // high-pass filter takes the nearest lower element instead, so 5 among 0.5, 1 and 10 becomes
    // 1. Infinities and NaN are refused like plain words and not clamped.
    const struct {
        const char* what;
        TextSetter setter;
        float BOARD_CNT_CHANNEL_PROP::*field;
        float stored;
        const char* text;
        int32_t result;
        float storedAfter;
        uint8_t flagAfter;
    } cases[] = {
        {"above ProgMax: clamped and stored", cnt_rows::setter("filter_a"), &BOARD_CNT_CHANNEL_PROP::Filter_A, 10.0F,
         "150", 131610, 100.0F, 1},
        {"below ProgMin", cnt_rows::setter("filter_a"), &BOARD_CNT_CHANNEL_PROP::Filter_A, 10.0F, "-1", 131611, 0.0F,
         1},
        {"unchanged still flags", cnt_rows::setter("filter_a"), &BOARD_CNT_CHANNEL_PROP::Filter_A, 50.0F, "50", 0,
         50.0F, 1},
        {"a word as a number", cnt_rows::setter("filter_a"), &BOARD_CNT_CHANNEL_PROP::Filter_A, 10.0F, "True", 0, 1.0F,
         1},
        {"exponent", cnt_rows::setter("filter_a"), &BOARD_CNT_CHANNEL_PROP::Filter_A, 10.0F, "1e1", 0, 10.0F, 1},
        {"no number", cnt_rows::setter("filter_a"), &BOARD_CNT_CHANNEL_PROP::Filter_A, 10.0F, "abc", 131612, 10.0F,
         0},
        {"nan is refused", cnt_rows::setter("filter_a"), &BOARD_CNT_CHANNEL_PROP::Filter_A, 10.0F, "nan", 131612,
         10.0F, 0},
        {"inf is refused", &SetChannelPropCntThreshold_Str, &BOARD_CNT_CHANNEL_PROP::Threshold, 5.0F, "-inf", 131212,
         5.0F, 0},
        {"not used", cnt_rows::setter("filter_a"), &BOARD_CNT_CHANNEL_PROP::Filter_A, kNotUsedFloat, "1", -131610,
         kNotUsedFloat, 0},
        {"hpfilter rounds down", cnt_rows::setter("hpfilter_val_a"), &BOARD_CNT_CHANNEL_PROP::HPFilter_Val_A, 0.5F, "5",
         -132611, 1.0F, 1},
        {"threshold held in the AI range", &SetChannelPropCntThreshold_Str, &BOARD_CNT_CHANNEL_PROP::Threshold, 5.0F,
         "12", 131210, 10.0F, 1},
        {"no node in the mode", cnt_rows::setter("filter_b"), &BOARD_CNT_CHANNEL_PROP::Filter_B, 0.0F, "1",
         ERR_INTERNAL_ERROR, 0.0F, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counter 1 is used because its source is "AI2", whose range turns a threshold of 12 into
        // 10. Its re-arm level stays at the fixture's 1, below both 5 and 10, so the coupling of
        // the two levels does not interfere.
        channelAt(1).*c.field = c.stored;
        flag(1) = 0;
        EXPECT_EQ(c.setter(0, 1, c.text), c.result);
        EXPECT_EQ(channelAt(1).*c.field, c.storedAfter);
        EXPECT_EQ(flag(1), c.flagAfter);
    }
}

TEST_F(CntSetters, TriggerAndRearmLevelsStayApart)
{
    // The re-arm level must lie below the threshold, and the level not being set is moved to keep
    // it so. Positive values use half or double: threshold 1 moves the re-arm level to 0.5, and
    // re-arm 3 moves the threshold to 6. With negative values the factors swap, since half of -1
    // would lie above it: threshold -1 gives re-arm -2. Re-arm 8 would need 16, which the range
    // cuts to 10.
    const struct {
        const char* what;
        TextSetter setter;
        float threshold, retrigger;
        const char* text;
        int32_t result;
        float thresholdAfter, retriggerAfter;
    } cases[] = {
        {"threshold below the re-arm level", &SetChannelPropCntThreshold_Str, 5.0F, 2.0F, "1", -131311, 1.0F, 0.5F},
        {"negative threshold", &SetChannelPropCntThreshold_Str, 5.0F, 2.0F, "-1", -131311, -1.0F, -2.0F},
        {"threshold above it", &SetChannelPropCntThreshold_Str, 5.0F, 2.0F, "3", 0, 3.0F, 2.0F},
        {"re-arm level above the threshold", &SetChannelPropCntReTrigger_Str, 1.0F, 0.5F, "3", -131211, 6.0F, 3.0F},
        {"negative re-arm level", &SetChannelPropCntReTrigger_Str, -4.0F, -5.0F, "-3", -131211, -1.5F, -3.0F},
        {"coupled level clamped by the range", &SetChannelPropCntReTrigger_Str, 1.0F, 0.5F, "8", -131211, 10.0F, 8.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        channelAt(1).Threshold = c.threshold;
        channelAt(1).ReTrigger = c.retrigger;
        // When the other level had to move, the code belongs to that other property, so setting
        // the threshold reports a re-arm code and the reverse.
        EXPECT_EQ(c.setter(0, 1, c.text), c.result);
        EXPECT_EQ(channelAt(1).Threshold, c.thresholdAfter);
        EXPECT_EQ(channelAt(1).ReTrigger, c.retriggerAfter);
    }
}

TEST_F(CntSetters, DefaultsOnlyPropertiesAndTheDivider)
{
    // The text is parsed before the setter gives up: a valid number reaches the "not implemented"
    // code, while "abc" and "inf" get the property's own error.
    EXPECT_EQ(cnt_rows::setter("threshold_b")(0, 0, "1.5"), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(cnt_rows::setter("threshold_b")(0, 0, "abc"), 133212);
    EXPECT_EQ(cnt_rows::setter("retrigger_z")(0, 0, "inf"), 133012);
    channelAt(0).Threshold_A = kNotUsedFloat;
    channelAt(0).Threshold_Z = kNotUsedFloat;
    // With the marker stored, the same kind of setter warns that the property is not in use and
    // does not get as far as "not implemented".
    EXPECT_EQ(cnt_rows::setter("threshold_a")(0, 0, "1"), -132710);
    EXPECT_EQ(cnt_rows::setter("threshold_z")(0, 0, "1"), -132910);
    EXPECT_EQ(cnt_rows::setter("hpfilter_val_z")(0, 0, "Off"), ERR_FUNCTION_NOT_IMPLEMENTED);

    EXPECT_EQ(cnt_rows::setter("sampleratedivider")(0, 0, "4"), 0);
    EXPECT_EQ(channelAt(0).sampleRateDivider, 4);
    EXPECT_EQ(flag(0), 1);
    // 3 is a number but not among 1, 2 and 4, and "x" is no number at all. Both give the same
    // error.
    EXPECT_EQ(cnt_rows::setter("sampleratedivider")(0, 0, "3"), 134112);
    EXPECT_EQ(cnt_rows::setter("sampleratedivider")(0, 0, "x"), 134112);
    EXPECT_EQ(cnt_rows::setter("sampleratedivider")(0, 0, "True"), 0) << "a word as its number";
    EXPECT_EQ(channelAt(0).sampleRateDivider, 1);
    channelAt(0).sampleRateDivider = kNotUsed;
    EXPECT_EQ(cnt_rows::setter("sampleratedivider")(0, 0, "2"), -134110);
}

TEST_F(CntSetters, ModeLoadsItsDefaults)
{
    BOARD_CNT_CHANNEL_PROP& c = channelAt(3);
    // These three values show what a mode change touches: used and HPFilter_Val_B must survive it,
    // while Inverted_A must be replaced.
    c.used = 1;
    c.HPFilter_Val_B = 7.0F;
    c.Inverted_A = 1;
    EXPECT_EQ(SetChannelPropCntMode_Str(0, 3, "period"), 0);
    EXPECT_EQ(c.Mode, 3);
    EXPECT_EQ(c.Source_A, 2) << "an F default truncated";
    EXPECT_EQ(c.Threshold, 1.5F);
    EXPECT_EQ(c.Threshold_Z, 0.25F) << "looked up as \"Treshold_Z\"";
    EXPECT_EQ(c.Reset, kNotUsed) << "a text default";
    // "Period" has no node for Inverted_A or ReTrigger, so both get the marker of their type and
    // the old 1 does not linger.
    EXPECT_EQ(c.Inverted_A, kNotUsed);
    EXPECT_EQ(c.ReTrigger, kNotUsedFloat);
    // The sub-mode's default comes from the channel's own property and not from the mode: index 1
    // of the values 0 and 2 gives 2.
    EXPECT_EQ(c.Mode_Sub, 2);
    EXPECT_EQ(c.Source_Sub, 0);
    EXPECT_EQ(c.used, 1);
    EXPECT_EQ(c.HPFilter_Val_B, 7.0F);
    EXPECT_EQ(flag(3), 1);

    EXPECT_EQ(SetChannelPropCntMode_Str(0, 3, "Events"), 0);
    // The document holds this default as an unsigned integer, and it is converted on its way into
    // the float field.
    EXPECT_EQ(c.Threshold, 5.0F) << "a DW default";
    EXPECT_EQ(c.Source_A, 20);
    EXPECT_EQ(c.Filter_A, 10.0F);
    EXPECT_EQ(cnt_rows::setter("filter_a")(0, 3, "50"), 0);
    flag(3) = 0;
    // Selecting the current mode again is not skipped. It puts the edited filter back from 50 to
    // 10 and raises the flag, so a caller loses changes by repeating the mode.
    EXPECT_EQ(SetChannelPropCntMode_Str(0, 3, "EVENTS"), 0) << "the same mode reloads";
    EXPECT_EQ(c.Filter_A, 10.0F);
    EXPECT_EQ(flag(3), 1);

    // None of these is a mode in this counter's document; "Frequency" is only a sub-mode value. A
    // refusal leaves the mode at 1.
    for (const char* refused : {"Frequency", "", "PARAM_NOT_USED", "GatedEvents"})
        EXPECT_EQ(SetChannelPropCntMode_Str(0, 3, refused), ERROR_CNT_MODE_NOT_VALID) << refused;
    EXPECT_EQ(c.Mode, 1);
    EXPECT_EQ(SetChannelPropCntMode_Str(0, 3, "encoder"), 0);
    // "Default" is index 2, the third element, whose value is also 2.
    EXPECT_EQ(c.EncoderMode, 2);
}

// Needs no board, because it looks only at the constant table. The spellings differ from the field
// names and must stay as the document writes them, or the lookup misses the node and the field
// gets the marker. An entry can have a field and no element name, as the last one does: Source_Sub
// has its node on the channel and not in a mode.
TEST(CntDefaultsList, TwentyEightEntriesWithTheDocumentsSpelling)
{
    ASSERT_EQ(kCntDefaults.size(), 28u);
    EXPECT_STREQ(kCntDefaults[0].element, "Source_A");
    EXPECT_STREQ(kCntDefaults[4].element, "Retrigger_A");
    EXPECT_STREQ(kCntDefaults[9].element, "Treshold_Z");
    EXPECT_EQ(kCntDefaults[11].element, nullptr);
    EXPECT_STREQ(kCntDefaults[15].element, "Treshold_B");
    EXPECT_EQ(kCntDefaults[21].floatField, &BOARD_CNT_CHANNEL_PROP::Threshold);
    EXPECT_STREQ(kCntDefaults[25].element, "SampleRateDivider");
    EXPECT_EQ(kCntDefaults[27].intField, &BOARD_CNT_CHANNEL_PROP::Source_Sub);
    EXPECT_EQ(kCntDefaults[27].element, nullptr);
}

} // namespace cnt_setters_test
