/*
 * Checks how a channel's logical range, in volts, amperes, ohms, percent or degrees, becomes a
 * voltage range at the amplifier. A test fills a channel record, passes it to
 * LogicalRangeToAmplifierRange, which writes its result into the same record, and reads the HW
 * fields and AmplRange back. The record's Mode selects the conversion, while shunt, excitation and
 * sensor resistance supply the scale. The fixture's board adds the full scale of the output mode,
 * the linearisation tables and the archetype.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/logical_to_amplifier.h"

#include "qorin_api/top_level_api/updaters/ai_range_checks/test/lin_test_doc.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/test/range_test_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace logical_to_amplifier_test {

using namespace range_test;

// Channel 0 in MonitorOutput with a current range of 20 mA full scale at 10 V.
class LogicalToAmplifier : public ::testing::Test {
protected:
    // The output-current row needs this mode: -10..20 mA against 20 mA at 10 V gives -5..10 V. The
    // property document is needed too, because setArchetype asserts that one is present.
    RangeTestBoard bench {{R"(<Mode Mode="MonitorOutput"><Range Unit="mA" ProgMin="-20" ProgMax="20" AmplRangeMax="10">
                                <ID0>20</ID0></Range></Mode>)"},
                          {50},
                          kLinTableDoc};

    static tagBOARD_AI_CHANNEL_PROP logical(uint32_t mode, float lo, float hi, uint32_t unit, float excitation = 0.0F,
                                            uint32_t excitationUnit = 0)
    {
        tagBOARD_AI_CHANNEL_PROP record = logicalRange(lo, hi, unit);
        record.Mode = mode;
        record.Excitation = excitation;
        record.ExcitationUnit = excitationUnit;
        return record;
    }
};

TEST_F(LogicalToAmplifier, ConversionsOfTheModes)
{
    struct Case {
        const char* what;
        const char* archetype;
        tagBOARD_AI_CHANNEL_PROP record;
        float hwMin, hwMax, offset, amplRange;
    };
    // Takes the record by value, so a row can set extra fields inside its initialiser without
    // touching another row.
    auto with = [](tagBOARD_AI_CHANNEL_PROP r, auto change) {
        change(r);
        return r;
    };
    const Scalar fiftyOhm {50.0F, 0x30000};
    // AmplRange is the larger magnitude of the two bounds after the offset is added: 10 V plus 2 V
    // gives 12 V. The scale depends on the mode: 20 mA across 50 Ohm is 1 V, and 2 mV/V at 5 V is
    // 10 mV, while a bridge with zero excitation is scaled as if it had 1 V. The potentiometer is
    // centred, so 0..100 percent of 10 V becomes -5..5 V. The excitation monitor scales range and
    // offset alike by 0.4, hence 4 V + 0.4 V = 4.4 V.
    const Case cases[] = {
        {"voltage with an offset", "TAT_UNKNOWN",
         with(logical(1, -10.0F, 10.0F, kVolt), [](auto& r) { r.inputoffset = 2.0F; }), -10.0F, 10.0F, 2.0F, 12.0F},
        {"voltage in mV", "TAT_UNKNOWN", logical(0, -500.0F, 250.0F, kMilliVolt), -0.5F, 0.25F, 0.0F, 0.5F},
        {"IEPE bias on a 73XX multi-input board", "TAT_73XX_MULTI",
         with(logical(4, -11.0F, 11.0F, kVolt), [](auto& r) { r.InputType = 38; }), -1.0F, 1.0F, 0.0F, 1.0F},
        {"current 0..20 mA on 50 Ohm", "TAT_UNKNOWN",
         with(logical(6, 0.0F, 20.0F, kMilliAmpere), [&](auto& r) { r.shuntresistance = fiftyOhm; }), 0.0F, 1.0F,
         0.0F, 1.0F},
        {"current +-20 mA: the symmetric rule", "TAT_UNKNOWN",
         with(logical(6, -20.0F, 20.0F, kMilliAmpere), [&](auto& r) { r.shuntresistance = fiftyOhm; }), -1.0F, 1.0F,
         0.0F, 1.0F},
        {"current monitor of a 73XX multi-input board", "TAT_73XX_MULTI",
         with(logical(10, -2.0F, 2.0F, kMilliAmpere), [&](auto& r) { r.shuntresistance = fiftyOhm; }), -5.0F, 5.0F,
         0.0F, 5.0F},
        {"current monitor of a mode without shunt: the current itself", "TAT_73XX_MULTI",
         with(logical(10, -30.0F, 30.0F, kMilliAmpere), [](auto& r) { r.shuntresistance = {kNotUsed, UNIT_PLAIN}; }),
         -0.03F, 0.03F, 0.0F, 0.03F},
        {"resistance at 1 mA", "TAT_UNKNOWN", logical(2, 0.0F, 1000.0F, kOhm, 1.0F, kMilliAmpere), 0.0F, 1.0F, 0.0F,
         1.0F},
        {"bridge at 5 V", "TAT_UNKNOWN", logical(5, -2.0F, 2.0F, kMilliVoltPerVolt, 5.0F, kVolt), -0.01F, 0.01F, 0.0F,
         0.01F},
        {"bridge without excitation", "TAT_UNKNOWN", logical(5, -2.0F, 2.0F, kMilliVoltPerVolt, 0.0F, kVolt), -0.002F,
         0.002F, 0.0F, 0.002F},
        {"potentiometer", "TAT_UNKNOWN", logical(8, 0.0F, 100.0F, kPercent, 10.0F, kVolt), -5.0F, 5.0F, 0.0F, 5.0F},
        {"excitation voltage monitor of a 73XX multi-input board", "TAT_73XX_MULTI",
         with(logical(11, 0.0F, 10.0F, kVolt), [](auto& r) { r.inputoffset = 1.0F; }), 0.0F, 4.0F, 0.4F, 4.4F},
        {"output current without shunt", "TAT_UNKNOWN",
         with(logical(50, -10.0F, 20.0F, kMilliAmpere), [](auto& r) { r.inputoffset = 0.001F; }), -5.0F, 10.0F, 0.001F,
         10.001F},
    };
    for (const Case& c : cases) {
        // Set for every row, since the board keeps the archetype of the row before.
        RangeTestBoard::setArchetype(c.archetype);
        tagBOARD_AI_CHANNEL_PROP record = c.record;
        EXPECT_EQ(LogicalRangeToAmplifierRange(0, 0, record), 0) << c.what;
        EXPECT_NEAR(record.HWRangeMin, c.hwMin, 1e-5) << c.what;
        EXPECT_NEAR(record.HWRangeMax, c.hwMax, 1e-5) << c.what;
        EXPECT_NEAR(record.HWInputOffset, c.offset, 1e-6) << c.what;
        EXPECT_NEAR(record.AmplRange, c.amplRange, 1e-5) << c.what;
    }
}

// A rejected conversion must not leave half-written bounds behind, yet AmplRange is still derived
// again from the old ones.
TEST_F(LogicalToAmplifier, FailuresKeepTheAmplifierRangeButRecomputeAmplRange)
{
    struct Case {
        const char* what;
        tagBOARD_AI_CHANNEL_PROP record;
        int result;
    };
    tagBOARD_AI_CHANNEL_PROP badShunt = logical(6, 0.0F, 20.0F, kMilliAmpere);
    badShunt.shuntresistance = {50.0F, static_cast<int32_t>(kVolt)};
    // Zero excitation is an error for a resistance, unlike for the bridge above. The last three
    // rows expect the internal error rather than a range error, although the charge row has a
    // matching unit.
    const Case cases[] = {
        {"a voltage mode with a current range", logical(1, -10.0F, 10.0F, kMilliAmpere), ERROR_AI_RANGE_NOT_VALID},
        {"a shunt that is no resistance", badShunt, ERROR_AI_RANGE_NOT_VALID},
        {"resistance with a voltage excitation", logical(2, 0.0F, 1000.0F, kOhm, 1.0F, kVolt),
         ERROR_AI_EXCITATION_NOT_VALID},
        {"resistance without excitation", logical(2, 0.0F, 1000.0F, kOhm, 0.0F, kAmpere), ERROR_AI_EXCITATION_NOT_VALID},
        {"a bridge in mV/mA at a voltage", logical(5, -2.0F, 2.0F, kMilliVoltPerMilliAmpere, 5.0F, kVolt),
         ERROR_AI_RANGE_NOT_VALID},
        {"potentiometer with a current excitation", logical(8, 0.0F, 100.0F, kPercent, 1.0F, kAmpere),
         ERROR_AI_EXCITATION_NOT_VALID},
        {"RTD with a voltage excitation", logical(3, 0.0F, 100.0F, kCelsius, 1.0F, kVolt), ERROR_AI_EXCITATION_NOT_VALID},
        {"Charge", logical(7, -1.0F, 1.0F, kPicoCoulomb), ERR_INTERNAL_ERROR},
        {"Frequency", logical(9, -1.0F, 1.0F, kVolt), ERR_INTERNAL_ERROR},
        {"past the modes", logical(77, -1.0F, 1.0F, kVolt), ERR_INTERNAL_ERROR},
    };
    for (const Case& c : cases) {
        tagBOARD_AI_CHANNEL_PROP record = c.record;
        // Chosen so the two sides differ: |-3 + 0.5| = 2.5 and |1 + 0.5| = 1.5, so AmplRange has
        // to come out as 2.5.
        record.HWRangeMin = -3.0F;
        record.HWRangeMax = 1.0F;
        record.HWInputOffset = 0.5F;
        EXPECT_EQ(LogicalRangeToAmplifierRange(0, 0, record), c.result) << c.what;
        EXPECT_EQ(record.HWRangeMin, -3.0F) << c.what;
        EXPECT_EQ(record.HWRangeMax, 1.0F) << c.what;
        EXPECT_EQ(record.HWInputOffset, 0.5F) << c.what;
        EXPECT_EQ(record.AmplRange, 2.5F) << c.what << ": from the previous amplifier values";
    }
    // These two modes succeed without a conversion: even AmplRange keeps its seeded 9, where the
    // failures above recompute it.
    for (uint32_t mode : {12U, 55U}) {
        tagBOARD_AI_CHANNEL_PROP record = logical(mode, -1.0F, 1.0F, kVolt);
        record.AmplRange = 9.0F;
        EXPECT_EQ(LogicalRangeToAmplifierRange(0, 0, record), 0) << mode;
        EXPECT_EQ(record.AmplRange, 9.0F) << mode;
    }
}

TEST_F(LogicalToAmplifier, RtdFromTheTableAndTheSensorsNominalResistance)
{
    // 150 degrees lies midway between 138.5055 and 175.856 Ohm, so 157.18075 Ohm on the table; a
    // 1000 Ohm sensor against a Res0 of 100 gives ten times that, and 1 mA turns it into 1.5718075
    // V.
    tagBOARD_AI_CHANNEL_PROP record = logical(3, -50.0F, 150.0F, kCelsius, 1.0F, kMilliAmpere);
    record.LinearisationTable = 2;
    record.SensorRes0 = {1000.0F, 0x30000};
    // A stale offset that the conversion has to clear; left at 3 it would raise AmplRange to about
    // 4.57 V.
    record.HWInputOffset = 3.0F;
    ASSERT_EQ(LogicalRangeToAmplifierRange(0, 0, record), 0);
    EXPECT_NEAR(record.HWRangeMin, 0.801279, 1e-6); // 80.1279 Ohm on the PT100 table, times 10, at 1 mA
    EXPECT_NEAR(record.HWRangeMax, 1.5718075, 1e-6);
    EXPECT_EQ(record.HWInputOffset, 0.0F);
    EXPECT_NEAR(record.AmplRange, 1.5718075, 1e-6);

    // Without the table's nominal resistance the ratio to SensorRes0 cannot be formed, so the call
    // fails and the seeded 7 must survive.
    record.LinearisationTable = 4; // a table without "Res0"
    record.HWRangeMax = 7.0F;
    EXPECT_EQ(LogicalRangeToAmplifierRange(0, 0, record), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(record.HWRangeMax, 7.0F);
}

// Needs no board fixture: the current bounds are taken over as they are, and the input offset
// already in the record is kept.
TEST(CurrentToAmplifier, DirectTakesTheCurrentItself)
{
    tagBOARD_AI_CHANNEL_PROP record;
    record.HWInputOffset = 0.25F;
    EXPECT_EQ(currentToAmplifierDirect(0, {-0.02F, 0x20000}, {0.02F, 0x20000}, record), 0);
    EXPECT_EQ(record.HWRangeMin, -0.02F);
    EXPECT_EQ(record.HWRangeMax, 0.02F);
    EXPECT_EQ(record.HWInputOffset, 0.25F);
}

} // namespace logical_to_amplifier_test
