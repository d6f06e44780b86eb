/*
 * Tests what can feed an analog output: lookup tables, numbered constants and coefficients. The
 * parser tests call the text functions directly, while the fixture tests mostly send target,
 * property and value through InternalSetParamStruct_str and then look into the board record, the
 * change flags and the text read back. The handlers are reachable that way only while the
 * fixture's scoped tables are registered. Cases the text interface does not carry, such as very
 * long tables, call the handler itself.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_ao_sources.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_lookup_table_text.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_setter_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ai_ao_sources_test {

using namespace ai_setter_test;
using Samples = std::vector<int32_t>;

// The notation is chosen for the whole list, not per sample: in "10;0x1F" the prefix of the second
// makes the first hexadecimal too, giving 16. With a fraction present the values are scaled by
// 8388607 and cut off, so 0.5 becomes 4194303 and 1 becomes 8388607; "0.5;2" then fails because 2
// is outside the fractional range. Whole numbers run from -16777216 to 16777215.
TEST(LookupTableText, NotationsAndWindows)
{
    const struct {
        const char* text;
        bool ok;
        Samples samples;
    } cases[] = {
        {"1;2;3", true, {1, 2, 3}},
        {"10;0x1F", true, {16, 31}},
        {"1;0.5", true, {8388607, 4194303}},
        {"-1;-0.5", true, {-8388607, -4194303}},
        {"0.5;2", false, {}},
        {"16777215;-16777216;+5", true, {16777215, -16777216, 5}},
        {"16777216", false, {}},
        {"-16777217", false, {}},
        {"0xFFFFFF", true, {16777215}},
        {"FF000000", false, {}},
        {"ff;A", true, {255, 10}},
        {"1;;2;", true, {1, 2}},
        {"", true, {}},
        {";;", true, {}},
        {"1; 2", false, {}},
        {"1;x", false, {}},
        {"1e", true, {30}}, // hexadecimal
        {"1e+", false, {}},
        {"2e-1", true, {1677721}},
        {"+-1", false, {}},
    };
    for (const auto& c : cases) {
        // Starts with a foreign sample, so an accepted text has to replace the content: "" must
        // leave an empty list, not the 99.
        Samples samples {99};
        EXPECT_EQ(parseLookupTable(c.text, samples), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(samples, c.samples) << c.text;
        }
    }
    // The format found so far is an input as well: "1A" leads to 1 from format 0 but to 3 from
    // format 1.
    EXPECT_EQ(nextLookupFormat(0, "1A"), 1);
    EXPECT_EQ(nextLookupFormat(1, "1A"), 3);
    EXPECT_EQ(nextLookupFormat(0, "1.5"), 2);
    int hex = 0;
    EXPECT_TRUE(parseLookupHex("0X7fffffff", &hex));
    EXPECT_EQ(hex, 0x7fffffff);
    // A bare prefix has no digits, and 80000000 is one more than the largest int32_t, 0x7fffffff,
    // accepted above.
    EXPECT_FALSE(parseLookupHex("0x", &hex));
    EXPECT_FALSE(parseLookupHex("80000000", &hex));
    // Counted as they are given, read or not.
    for (const auto& [text, count] : {std::pair {"", 0u}, {";;", 0u}, {"1;;2;", 2u}, {"x;0.5;9", 3u}})
        EXPECT_EQ(lookupSampleCount(text), count) << text;
}

// Board 0 (four AI channels) with four lookup tables and the constant Const3 limited to
// -10 .. 100; channel 1 uses Coefficient2 (listing "Auto", limits -5 .. 5), Coefficient4 not.
class AiAoSources : public ::testing::Test, public qn_testing::AiModeBoard {
protected:
    AiAoSources()
    {
        // The set must find its table already there; these four entries are what makes lookupcsv0
        // to lookupcsv3 valid names.
        for (int n = 0; n < 4; ++n)
            table.record(0).m_function_generators["LookupCsv" + std::to_string(n)] = {};
        Prop::Property& constant =
            *(*board().getProperties()->getAttributes())["SourceChannel_A_CONST"].getProperties()["Const3"];
        setAttribute(constant, "ProgMin", "-10");
        setAttribute(constant, "ProgMax", "100");
        Prop::Property& coefficient = modeProperty(1, "Coefficient2");
        addFloats(coefficient, {kAutoFloat});
        setAttribute(coefficient, "ProgMin", "-5");
        setAttribute(coefficient, "ProgMax", "5");
        // Marks the coefficient as unused in the current mode, which the setter and the getter
        // answer with a warning.
        channel(1).Coefficient[4] = kNotUsedFloat;
    }

    // Needed between two sets in one test, otherwise a flag left by the first would pass for the
    // second's.
    void clearChangeFlags()
    {
        for (int c = 0; c < 4; ++c)
            changed(c) = 0;
    }
    // Tables and constants belong to the board, not to one channel, so a successful set has to
    // flag all four channels.
    bool allChanged()
    {
        for (int c = 0; c < 4; ++c)
            if (changed(c) != 1)
                return false;
        return true;
    }

    // The numbers are the target kinds that also stand first in a TargetPart: 2 for the AI
    // channels, 5 for the constants, 6 for the lookup tables. The tables live as long as the
    // fixture object, so each test gets its own registration.
    ScopedPropHandlerTable ai {2, AiPropHandlerTable};
    ScopedPropHandlerTable constants {5, AiConstHandlerTable};
    ScopedPropHandlerTable lookupTables {6, AiLookupCsvHandlerTable};
};

TEST_F(AiAoSources, LookupTablesStoreSamplesAndText)
{
    const std::string target = "BoardId0/FGenProperties0";
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv2", "1;2;3"), 0);
    EXPECT_EQ(table.record(0).m_function_generators.at("LookupCsv2").values, (Samples {1, 2, 3}));
    EXPECT_TRUE(allChanged());
    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str(target, "LOOKUPCSV2", out), 0);
    EXPECT_EQ(out, "1;2;3");

    // A refused text must change nothing: neither samples, nor text, nor a change flag. The first
    // sample alone would be readable, so storing while parsing would show up here.
    clearChangeFlags();
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv2", "0.5;2"), ERR_INVALID_VALUE);
    EXPECT_EQ(table.record(0).m_function_generators.at("LookupCsv2").values, (Samples {1, 2, 3})) << "unchanged";
    EXPECT_EQ(table.record(0).m_function_generators.at("LookupCsv2").text, "1;2;3");
    EXPECT_EQ(changed(0), 0);

    // An empty text is a valid value that clears the table, not an error.
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv2", ""), 0);
    EXPECT_TRUE(table.record(0).m_function_generators.at("LookupCsv2").values.empty());
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv7", "1"), ERR_TARGET_UNKNOWN) << "four tables";
    EXPECT_EQ(InternalGetParamStruct_str(target, "lookupcsv7", out), ERR_TARGET_UNKNOWN);
    // Two digits are refused as a whole; reading only the first would write to LookupCsv1.
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv12", "1"), ERR_TARGET_UNKNOWN);
    // Guards against a lookup that inserts the missing key: the refused names above must not have
    // grown the map.
    EXPECT_EQ(table.record(0).m_function_generators.size(), 4u) << "no table added";
}

// A board's pattern memory of a given slot, or of one that cannot be read.
struct SlotOfSamples : param_update_ao_pattern::IfUpdateAOPattern {
    explicit SlotOfSamples(std::optional<size_t> samples) : samples(samples) {}
    int updateAOPatternMemory(int) override { return 0; }
    std::optional<size_t> patternSlotSamples() override { return samples; }
    std::optional<size_t> samples;
};

// Replaces the board's backends with a set whose pattern memory reports the given slot. The
// factory captures the slot by value and builds a new object per call; createAll runs before the
// board receives the set.
void givePatternMemory(QorinBoard& board, std::optional<size_t> slot)
{
    BackendFactories factories;
    factories.updateAOPattern = [slot](int) { return std::make_shared<SlotOfSamples>(slot); };
    auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
    backends->createAll(0);
    board.setBackends(backends);
}

// Each sample is written as "7;". The separator after the last one adds no sample, so the text
// holds exactly count of them.
std::string samplesText(size_t count)
{
    std::string text;
    for (size_t n = 0; n < count; ++n)
        text += "7;";
    return text;
}

// On a board the slot of its pattern memory bounds the table at its set; on the simulated boards,
// whose slots a configuration key lays out, a table waits for its slot to grow.
TEST_F(AiAoSources, LookupTablesFitThePatternSlot)
{
    const std::string target = "BoardId0/FGenProperties0";
    // The local name hides the fixture's table, hence the this-> on the right. Being a reference,
    // it shows the entry's current content after each set below.
    const QorinFunctionGenerator& table = this->table.record(0).m_function_generators.at("LookupCsv1");
    givePatternMemory(board(), 4);
    // The flag is global, so the old value is kept and put back below. The checks in between are
    // EXPECT, which go on after a failure, so the restore is still reached.
    const bool simulated = simulationActive.exchange(true);
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv1", "1;2;3;4;5"), ERR_NONE) << "past the slot it has now";
    EXPECT_EQ(table.values, (Samples {1, 2, 3, 4, 5}));
    // 0xFFFFFF / 4 is 4194303 in integer division, so the text holds 4194304 samples. Even a
    // simulated board refuses that many, although it let five samples pass a slot of four.
    EXPECT_EQ(SetChannelPropAoLookupCsv_Str({0, 0, {}, {}}, {6, 0, {}, {}}, "lookupcsv1", samplesText(0xFFFFFF / 4 + 1)),
              ERR_INVALID_VALUE)
        << "past the largest slot";
    simulationActive = simulated;

    // The empty fields do not count: 1, 2, 3 and 4 fill the slot of four exactly. The text is
    // still kept as written, empty fields included.
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv1", "1;2;;3;4;"), ERR_NONE) << "the slot full";
    EXPECT_EQ(table.values, (Samples {1, 2, 3, 4}));
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv1", "1;2;3;4;5"), ERR_INVALID_VALUE) << "one past";
    EXPECT_EQ(table.values, (Samples {1, 2, 3, 4})) << "unchanged";
    EXPECT_EQ(table.text, "1;2;;3;4;");
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv1", "1;2;3;x;y"), ERR_INVALID_VALUE);

    // A memory that cannot be read: the largest slot its geometry register gives. Past the
    // longest value the text interface takes, so the handler is called as the frame calls it.
    givePatternMemory(board(), std::nullopt);
    // With no slot size to go by, a table far beyond the earlier four samples is accepted, up to
    // the fixed bound tested next.
    EXPECT_EQ(InternalSetParamStruct_str(target, "lookupcsv1", samplesText(1000)), ERR_NONE);
    EXPECT_EQ(table.values.size(), 1000u);
    EXPECT_EQ(SetChannelPropAoLookupCsv_Str({0, 0, {}, {}}, {6, 0, {}, {}}, "lookupcsv1", samplesText(0xFFFFFF / 4 + 1)),
              ERR_INVALID_VALUE);
    EXPECT_EQ(table.values.size(), 1000u);
}

// Constants are stored as integers, cut off towards zero (2.7 gives 2, -2.7 gives -2). A value
// outside the limits is not refused but moved to the nearer one: 250 stores 100 and returns a
// warning, and the channels are flagged as for a normal set.
TEST_F(AiAoSources, ConstantsWithinTheirLimits)
{
    const std::string target = "BoardId0/SourceChannel_A_CONST0";
    const struct {
        const char* value;
        int32_t result;
        int64_t stored;
    } cases[] = {
        {"2.7", 0, 2},
        {"-2.7", 0, -2},
        {"250", WARNING_AO_SOURCE_CHANNEL_A_CONST_TOO_HIGH, 100},
        {"-11", WARNING_AO_SOURCE_CHANNEL_A_CONST_TOO_LOW, -10},
    };
    for (const auto& c : cases) {
        clearChangeFlags();
        EXPECT_EQ(InternalSetParamStruct_str(target, "const3", c.value), c.result) << c.value;
        EXPECT_EQ(table.record(0).m_const_sources.at("Const3"), c.stored) << c.value;
        EXPECT_TRUE(allChanged()) << c.value;
    }
    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str(target, "Const3", out), 0);
    EXPECT_EQ(out, "-10");

    clearChangeFlags();
    EXPECT_EQ(InternalSetParamStruct_str(target, "const3", "2 V"), ERR_INVALID_VALUE);
    // A numbered name without a property behind it gives an internal error, while "constant",
    // which has no number, is not recognised as a name at all.
    EXPECT_EQ(InternalSetParamStruct_str(target, "const5", "2"), ERR_INTERNAL_ERROR) << "no such property";
    EXPECT_EQ(InternalGetParamStruct_str(target, "const5", out), ERR_INTERNAL_ERROR) << "never stored";
    EXPECT_EQ(InternalSetParamStruct_str(target, "constant", "2"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(table.record(0).m_const_sources.at("Const3"), -10);
    EXPECT_EQ(changed(0), 0);
}

// Out-of-range coefficients follow the same pattern as the constants, a warning code plus the
// nearer limit, but fractions are kept and "Auto" is stored as its own marker value. Refused texts
// leave the 1 set before each case; " 2" shows that a leading blank is not skipped.
TEST_F(AiAoSources, Coefficients)
{
    const struct {
        const char* value;
        int32_t result;
        float stored; // starting from 1
    } cases[] = {
        {"Auto", 0, kAutoFloat},
        {"2.5", 0, 2.5F},
        {"9", -126408, 5.0F},
        {"-9", -126409, -5.0F},
        {"fast", ERROR_AO_COEFFICIENT_NOT_VALID, 1.0F},
        {" 2", ERROR_AO_COEFFICIENT_NOT_VALID, 1.0F},
    };
    for (const auto& c : cases) {
        channel(1).Coefficient[2] = 1.0F;
        EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "Coefficient2", c.value), c.result) << c.value;
        EXPECT_EQ(channel(1).Coefficient[2], c.stored) << c.value;
    }
    std::string out;
    channel(1).Coefficient[2] = -5.0F;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI1", "coefficient2", out), 0);
    EXPECT_EQ(out, "-5");

    // An unused coefficient is reported, not overwritten: the marker must survive the set. The
    // getter returns the same warning but still fills in its text, so a nonzero result does not
    // mean out is untouched.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "Coefficient4", "1"), WARNING_AO_COEFFICIENT_NOT_USED);
    EXPECT_EQ(channel(1).Coefficient[4], kNotUsedFloat);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI1", "Coefficient4", out), WARNING_AO_COEFFICIENT_NOT_USED);
    EXPECT_EQ(out, "PARAM_NOT_USED");
}

// A name needs exactly one digit after "coefficient", and one that belongs to an existing
// coefficient, so 9 fails like 12 does. Boards end at 128 and channels at 31, which makes 129 and
// 32 the first numbers refused. The getter takes no group address, and no failure may touch out.
TEST_F(AiAoSources, CoefficientNamesAndAddresses)
{
    const TargetPart board0 {0, 0, {}, {}};
    const TargetPart ai1 {2, 1, {}, {}};
    std::string out = "kept";
    for (const char* name : {"coefficient", "coefficient12", "coefficient9", "coefficientX", "xcoefficient2"}) {
        EXPECT_EQ(SetChannelPropAoCoefficient_Str(board0, ai1, name, "1"), ERR_TARGET_UNKNOWN) << name;
        EXPECT_EQ(GetChannelPropAoCoefficient_Str(board0, ai1, name, out), ERR_TARGET_UNKNOWN) << name;
    }
    EXPECT_EQ(SetChannelPropAoCoefficient_Str({0, 129, {}, {}}, ai1, "coefficient2", "1"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(GetChannelPropAoCoefficient_Str(board0, {2, 32, {}, {}}, "coefficient2", out), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(GetChannelPropAoCoefficient_Str(board0, {2, TARGET_INDEX_ALL, {}, {}}, "coefficient2", out),
              ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(out, "kept");
}

// A plain TEST without the fixture, so no boards are set up. The handlers then throw instead of
// returning a result code, which callers have to expect.
TEST(AiAoSourcesWithoutBoards, NeedTheBoardManager)
{
    EXPECT_THROW(SetChannelPropAoCoefficient_Str({0, 0, {}, {}}, {2, 0, {}, {}}, "coefficient1", "1"),
                 std::runtime_error);
    std::string out;
    EXPECT_THROW(GetChannelPropAoLookupCsv_Str({0, 0, {}, {}}, {}, "lookupcsv1", out), std::runtime_error);
}

} // namespace ai_ao_sources_test
