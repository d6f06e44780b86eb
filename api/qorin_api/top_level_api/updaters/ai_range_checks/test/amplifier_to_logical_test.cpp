/*
 * Checks how amplifier ranges become logical ranges, mode by mode, together with the board factors
 * and the mode dispatch that those conversions rest on. The fixture builds a bench with one
 * property document and a linearisation table; a test picks the board type with setArchetype
 * before it converts. Conversions are compared with values worked out by hand, and failures are
 * checked for both their code and an untouched record.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/amplifier_to_logical.h"

#include "qorin_api/top_level_api/updaters/ai_range_checks/board_type_factors.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/conversion_dispatch.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/test/lin_test_doc.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/test/range_test_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace amplifier_to_logical_test {

using namespace range_test;

// Channel 0 in MonitorOutput with a current range of 20 mA full scale at 10 V.
class AmplifierToLogical : public ::testing::Test {
protected:
    // Full scale is 20 mA at 10 V, or 2 mA per volt. The output cases with mode 50 depend on it:
    // -5..10 V becomes -10..20 mA. No range in Ohm is listed, which one of the failure cases
    // needs.
    RangeTestBoard bench {{R"(<Mode Mode="MonitorOutput"><Range Unit="mA" ProgMin="-20" ProgMax="20" AmplRangeMax="10">
                                <ID0>20</ID0></Range></Mode>)"},
                          {50},
                          kLinTableDoc};

    // lo and hi are amplifier volts, while unit is the one the logical result is expected in:
    // -0.5..2 V with kMilliVolt must give -500..2000.
    static tagBOARD_AI_CHANNEL_PROP amplifier(uint32_t mode, float lo, float hi, uint32_t unit)
    {
        tagBOARD_AI_CHANNEL_PROP record;
        record.Mode = mode;
        record.HWRangeMin = lo;
        record.HWRangeMax = hi;
        record.rangeunit = unit;
        return record;
    }
    // The value is in the given unit, so 0.002 with kAmpere and 2 with kMilliAmpere mean the same
    // excitation.
    static void excite(tagBOARD_AI_CHANNEL_PROP& record, float value, uint32_t unit)
    {
        record.Excitation = value;
        record.ExcitationUnit = unit;
    }
    // Compares raw bytes, so a change to a field that no assertion names is found as well. Floats
    // are compared bit by bit, without a tolerance.
    static bool same(const tagBOARD_AI_CHANNEL_PROP& a, const tagBOARD_AI_CHANNEL_PROP& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

TEST_F(AmplifierToLogical, ConversionsOfTheModes)
{
    // lo and hi are the expected logical bounds in the record's own rangeunit.
    struct Case {
        const char* what;
        const char* archetype;
        tagBOARD_AI_CHANNEL_PROP record;
        float lo, hi;
    };
    // Takes the record by value and returns the changed copy, so each case can be written as a
    // single expression.
    auto with = [](tagBOARD_AI_CHANNEL_PROP r, auto change) {
        change(r);
        return r;
    };
    // How some expected values arise: the bridge at 5 V gives 10 mV / 5 V = 2 mV/V, and without
    // excitation the plain 10 mV remain; at 2 mA it gives 10 mV / 2 mA = 5 mV/mA. The 8652 current
    // monitor has 5 V / 50 Ohm = 100 mA, divided by a board factor of 50. The potentiometer turns
    // -5..5 V at 10 V into -0.5..0.5 and adds one half, hence 0..100 percent. The excitation
    // monitor divides 3 V by 10/33, which is 9.9 V.
    const Case cases[] = {
        {"voltage in mV", "TAT_UNKNOWN", amplifier(1, -0.5F, 2.0F, kMilliVolt), -500.0F, 2000.0F},
        {"bridge at 5 V", "TAT_UNKNOWN",
         with(amplifier(5, -0.01F, 0.01F, kMilliVoltPerVolt), [](auto& r) { excite(r, 5.0F, kVolt); }), -2.0F, 2.0F},
        {"bridge without excitation", "TAT_UNKNOWN",
         with(amplifier(5, -0.01F, 0.01F, kMilliVoltPerVolt), [](auto& r) { excite(r, 0.0F, kVolt); }), -10.0F, 10.0F},
        {"bridge at 2 mA", "TAT_UNKNOWN",
         with(amplifier(5, -0.01F, 0.01F, kMilliVoltPerMilliAmpere), [](auto& r) { excite(r, 0.002F, kAmpere); }),
         -5.0F, 5.0F},
        {"current monitor of an 8652 multi-input board", "TAT_8652_MULTI",
         with(amplifier(10, -5.0F, 5.0F, kMilliAmpere), [](auto& r) { r.shuntresistance = {50.0F, 0x30000}; }), -2.0F,
         2.0F},
        {"current monitor of a mode without shunt: the current itself", "TAT_73XX_MULTI",
         with(amplifier(10, -0.03F, 0.03F, kMilliAmpere), [](auto& r) { r.shuntresistance = {kNotUsed, UNIT_PLAIN}; }),
         -30.0F, 30.0F},
        {"current on another board", "TAT_UNKNOWN",
         with(amplifier(6, -1.0F, 1.0F, kMilliAmpere), [](auto& r) { r.shuntresistance = {0.05F, 0x30003}; }), -20.0F,
         20.0F},
        {"potentiometer", "TAT_UNKNOWN",
         with(amplifier(8, -5.0F, 5.0F, kPercent), [](auto& r) { excite(r, 10.0F, kVolt); }), 0.0F, 100.0F},
        {"IEPE bias on a 73XX multi-input board", "TAT_73XX_MULTI",
         with(amplifier(4, -1.0F, 1.0F, kVolt), [](auto& r) { r.InputType = 38; }), -11.0F, 11.0F},
        {"IEPE current", "TAT_UNKNOWN",
         with(amplifier(4, -1.0F, 1.0F, kMilliAmpere), [](auto& r) {
             // The input type selects the branch within mode 4: 38 is the bias voltage case above,
             // 39 measures a current through the shunt.
             r.InputType = 39;
             // 1 V across 100 Ohm is 10 mA.
             r.shuntresistance = {100.0F, 0x30000};
         }),
         -10.0F, 10.0F},
        {"resistance at 1 mA", "TAT_UNKNOWN",
         with(amplifier(2, 0.0F, 1.0F, kOhm), [](auto& r) { excite(r, 1.0F, kMilliAmpere); }), 0.0F, 1000.0F},
        {"excitation voltage monitor of an 8652 multi-input board", "TAT_8652_MULTI", amplifier(11, -1.0F, 3.0F, kVolt),
         -3.3F, 9.9F},
        {"output mode with a voltage range", "TAT_UNKNOWN", amplifier(50, -2.0F, 2.0F, kVolt), -2.0F, 2.0F},
        {"output mode with a current range", "TAT_UNKNOWN", amplifier(50, -5.0F, 10.0F, kMilliAmpere), -10.0F, 20.0F},
    };
    for (const Case& c : cases) {
        // Has to precede the conversion, because the board factors depend on the archetype.
        RangeTestBoard::setArchetype(c.archetype);
        tagBOARD_AI_CHANNEL_PROP record = c.record;
        EXPECT_EQ(AmplifierRangeToLogicalRange(0, 0, record), 0) << c.what;
        // The tolerance is relative with a small fixed part: 2000 may be off by about 0.2, while
        // an expected 0 still has 1e-6 to spare.
        EXPECT_NEAR(record.RangeMin, c.lo, 1e-4 * std::fabs(c.lo) + 1e-6) << c.what;
        EXPECT_NEAR(record.RangeMax, c.hi, 1e-4 * std::fabs(c.hi) + 1e-6) << c.what;
        EXPECT_EQ(record.rangeunit, c.record.rangeunit) << c.what;
    }
}

TEST_F(AmplifierToLogical, VoltageKeepsTheOffsetAndMonitorSetsTheAmplifierOffset)
{
    // The offset is kept in V whatever the range's prefix: conversions leave it alone.
    tagBOARD_AI_CHANNEL_PROP record = amplifier(1, -1.0F, 1.0F, kMilliVolt);
    record.inputoffset = 0.25F;
    // Repeating the conversion on the same record exposes an offset that is rescaled or added on
    // each pass. RangeMax is derived from the amplifier range every time, so it stays at 1000 mV
    // and does not take in the offset.
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(AmplifierRangeToLogicalRange(0, 0, record), 0);
        EXPECT_FLOAT_EQ(record.inputoffset, 0.25F) << pass;
        EXPECT_FLOAT_EQ(record.RangeMax, 1000.0F) << pass;
    }
    // The marker for an unused offset must come back exactly; a conversion that calculated with it
    // would change it.
    record.inputoffset = kNotUsed;
    ASSERT_EQ(AmplifierRangeToLogicalRange(0, 0, record), 0);
    EXPECT_EQ(record.inputoffset, kNotUsed);

    // With the monitor factor of 0.4, 1 V at the amplifier stands for 1 / 0.4 = 2.5 V, and the
    // input offset of 2 V becomes an amplifier offset of 2 / 0.4 = 5 V. The input offset itself is
    // kept.
    RangeTestBoard::setArchetype("TAT_73XX_ACC");
    record = amplifier(11, -1.0F, 1.0F, kVolt);
    record.inputoffset = 2.0F;
    ASSERT_EQ(AmplifierRangeToLogicalRange(0, 0, record), 0);
    EXPECT_FLOAT_EQ(record.RangeMax, 2.5F);
    EXPECT_FLOAT_EQ(record.HWInputOffset, 5.0F);
    EXPECT_EQ(record.inputoffset, 2.0F);
}

TEST_F(AmplifierToLogical, FailuresLeaveTheRecordUnchanged)
{
    struct Case {
        const char* what;
        tagBOARD_AI_CHANNEL_PROP record;
        int result;
    };
    auto excited = [](tagBOARD_AI_CHANNEL_PROP r, float value, uint32_t unit) {
        excite(r, value, unit);
        return r;
    };
    // The number would do as a resistance, but its unit is a voltage, so the quantity test has to
    // reject it.
    tagBOARD_AI_CHANNEL_PROP noShunt = amplifier(6, -1.0F, 1.0F, kMilliAmpere);
    noShunt.shuntresistance = {50.0F, static_cast<int32_t>(kVolt)};
    // The mode is convertible, but the bench's property lists a range in mA only.
    const tagBOARD_AI_CHANNEL_PROP noCurrentRange = amplifier(50, -1.0F, 1.0F, kOhm);
    std::vector<Case> cases = {
        {"a voltage channel with a current range", amplifier(1, -1.0F, 1.0F, kMilliAmpere), ERROR_AI_RANGE_NOT_VALID},
        {"a bridge with a current excitation in mV/V", excited(amplifier(5, -1.0F, 1.0F, kMilliVoltPerVolt), 1.0F, kAmpere),
         ERROR_AI_RANGE_NOT_VALID},
        {"a bridge excited in Ohm", excited(amplifier(5, -1.0F, 1.0F, kMilliVoltPerVolt), 1.0F, kOhm),
         ERROR_AI_EXCITATION_NOT_VALID},
        {"a shunt that is no resistance", noShunt, ERR_INTERNAL_ERROR},
        {"resistance without excitation", excited(amplifier(2, 0.0F, 1.0F, kOhm), 0.0F, kAmpere),
         ERROR_AI_EXCITATION_NOT_VALID},
        {"resistance with a voltage excitation", excited(amplifier(2, 0.0F, 1.0F, kOhm), 1.0F, kVolt),
         ERROR_AI_EXCITATION_NOT_VALID},
        {"RTD with a voltage excitation", excited(amplifier(3, 0.0F, 1.0F, kCelsius), 1.0F, kVolt),
         ERROR_AI_EXCITATION_NOT_VALID},
        {"potentiometer without excitation", excited(amplifier(8, -1.0F, 1.0F, kPercent), 0.0F, kVolt),
         ERROR_AI_EXCITATION_NOT_VALID},
        {"output mode, no range of the unit's quantity", noCurrentRange, ERROR_AI_RANGE_NOT_VALID},
    };
    // These modes are known to the dispatch but have no conversion in this direction, so they
    // answer with a code of their own.
    for (uint32_t mode : {34U, 35U})
        cases.push_back({"no amplifier-to-logical conversion", amplifier(mode, -1.0F, 1.0F, kVolt),
                         ERR_FUNCTION_NOT_IMPLEMENTED});
    // The last value lies far outside the mode table and must be answered like a listed mode
    // without a conversion.
    for (uint32_t mode : {7U, 9U, 12U, 36U, 48U, 49U, 55U, 58U, 59U, 60U, 0xFFFFFFFFu})
        cases.push_back({"a mode without conversion", amplifier(mode, -1.0F, 1.0F, kVolt), ERR_INTERNAL_ERROR});
    for (const Case& c : cases) {
        tagBOARD_AI_CHANNEL_PROP record = c.record;
        // Recognisable start values that none of these amplifier ranges would produce, so a bound
        // written before the failure was found shows up in the comparison.
        record.RangeMin = -77.0F;
        record.RangeMax = 77.0F;
        const tagBOARD_AI_CHANNEL_PROP before = record;
        EXPECT_EQ(AmplifierRangeToLogicalRange(0, 0, record), c.result) << c.what;
        EXPECT_TRUE(same(record, before)) << c.what;
    }
}

TEST_F(AmplifierToLogical, RtdLooksUpTheTemperaturesAndKeepsTheRange)
{
    // At 1 mA the two bounds stand for 100 Ohm and 138.5055 Ohm, the resistances to be looked up
    // in the table.
    tagBOARD_AI_CHANNEL_PROP record = amplifier(3, 0.1F, 0.13850550F, kCelsius);
    excite(record, 1.0F, kMilliAmpere);
    record.LinearisationTable = 2;
    record.SensorRes0 = {100.0F, 0x30000};
    record.RangeMin = -1.0F;
    record.RangeMax = 1.0F;
    EXPECT_EQ(AmplifierRangeToLogicalRange(0, 0, record), 0);
    // The look-up succeeds, yet the logical range must still hold the values set before the call.
    EXPECT_EQ(record.RangeMin, -1.0F);
    EXPECT_EQ(record.RangeMax, 1.0F);
    // Without a sensor resistance the look-up fails, and its code must reach the caller unchanged.
    // This shows that the look-up does run although the range stays as it was.
    record.SensorRes0 = {};
    EXPECT_EQ(AmplifierRangeToLogicalRange(0, 0, record), ERR_PARAM_INVALID) << "the look-up's result";
}

TEST(BoardTypeFactors, TableRowsAndTheBoardManager)
{
    EXPECT_EQ(boardTypeFactorRowCount(), 9U);
    tagBOARD_AI_CHANNEL_PROP record;
    record.Mode = 10;
    float factor = 0.0F;
    // Must run before the bench below exists, and relies on earlier tests having taken their board
    // manager down. The factor is set to 1 even though the call fails.
    EXPECT_EQ(getExcCurrentMonitorFactor(0, record, factor), ERR_INTERNAL_ERROR) << "no board manager";
    EXPECT_EQ(factor, 1.0F);

    RangeTestBoard bench({}, {}, kLinTableDoc);
    struct Row {
        const char* archetype;
        uint32_t mode;
        uint32_t inputType;
        float volt, current, iepe;
    };
    // A factor that does not apply to a row's mode, input type or board is 1. The expected
    // fractions are written as float divisions because the comparison below is exact.
    const Row rows[] = {
        {"TAT_8652_MULTI", 11, 0, 10.0F / 33.0F, 1.0F, 1.0F}, {"TAT_73XX_MULTI", 11, 0, 0.4F, 1.0F, 1.0F},
        {"TAT_73XX_ACC", 10, 0, 1.0F, 50.0F, 1.0F},           {"TAT_8652_DSTG", 10, 0, 1.0F, 1.0F, 1.0F},
        {"TAT_73XX_MULTI", 4, 38, 1.0F, 1.0F, 1.0F / 11.0F},  {"TAT_73XX_MULTI", 4, 39, 1.0F, 1.0F, 1.0F},
        {"TAT_73XX_ACC", 4, 38, 1.0F, 1.0F, 1.0F},            {"TAT_UNKNOWN", 11, 0, 1.0F, 1.0F, 1.0F},
    };
    for (const Row& row : rows) {
        RangeTestBoard::setArchetype(row.archetype);
        record.Mode = row.mode;
        record.InputType = row.inputType;
        // Starts at 0, which is no expected factor, so a getter that left its output alone would
        // be noticed.
        float f = 0.0F;
        EXPECT_EQ(getExcVoltMonitorFactor(0, record, f), 0);
        EXPECT_EQ(f, row.volt) << row.archetype << " " << row.mode;
        EXPECT_EQ(getExcCurrentMonitorFactor(0, record, f), 0);
        EXPECT_EQ(f, row.current) << row.archetype << " " << row.mode;
        EXPECT_EQ(getIEPEBiasFactor(0, record, f), 0);
        EXPECT_EQ(f, row.iepe) << row.archetype << " " << row.mode;
    }
}

TEST(ConversionDispatch, BothDirectionsByMode)
{
    // The modes run from 0 to 59, which makes 60 in the samples the first number beyond the table.
    EXPECT_EQ(conversionModeCount(), 60U);
    // The middle column leads to the logical range, the last one to the amplifier. They differ for
    // modes such as 36, 49 and 58, which convert only towards the amplifier, and 35, whose other
    // direction is not implemented. Internal on the logical side matches the ERR_INTERNAL_ERROR
    // cases of the failure test.
    const std::tuple<uint32_t, Conversion, Conversion> samples[] = {
        {0, Conversion::Voltage, Conversion::Voltage},
        {3, Conversion::RtdTemperature, Conversion::RtdTemperature},
        {7, Conversion::Internal, Conversion::Internal},
        {12, Conversion::Internal, Conversion::NothingToDo},
        {15, Conversion::SnxThermocouple, Conversion::SnxThermocouple},
        {20, Conversion::SnxVoltage, Conversion::SnxVoltage},
        {25, Conversion::SnxCharge, Conversion::SnxCharge},
        {33, Conversion::SnxThermocouple, Conversion::SnxThermocouple},
        {35, Conversion::NotImplemented, Conversion::SnxRtd},
        {36, Conversion::Internal, Conversion::SnxVoltage},
        {47, Conversion::SnxThermocouple, Conversion::SnxThermocouple},
        {49, Conversion::Internal, Conversion::SnxCharge},
        {54, Conversion::Output, Conversion::Output},
        {55, Conversion::Internal, Conversion::NothingToDo},
        {58, Conversion::Internal, Conversion::Output},
        {59, Conversion::Internal, Conversion::SnxVoltage},
        {60, Conversion::Internal, Conversion::Internal},
    };
    for (const auto& [mode, toLogical, toAmplifier] : samples) {
        EXPECT_EQ(amplifierToLogicalConversion(mode), toLogical) << mode;
        EXPECT_EQ(logicalToAmplifierConversion(mode), toAmplifier) << mode;
    }
}

} // namespace amplifier_to_logical_test
