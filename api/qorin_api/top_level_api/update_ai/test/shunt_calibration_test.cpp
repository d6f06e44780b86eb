/*
 * Checks computeShuntCalibration() on a 350 Ohm bridge at 5 V: the reachable target range, the
 * clamped target, the shunt resistor and its current. bridge() builds the channel, and the tests
 * vary the target, spoil one input or pass an override voltage. Unusable input must yield a marker
 * value and a warning code. The last test covers the tolerant comparison and the text form of the
 * result.
 */
#include "qorin_api/top_level_api/update_ai/shunt_calibration.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>

namespace shunt_calibration_test {

using paramupdateai::ShuntCalibration;
using paramupdateai::computeShuntCalibration;

constexpr int32_t kMilliVoltPerVolt = 0x50000;
constexpr int32_t kOhmUnit = 0x30000;
constexpr int32_t kMicroAmpereUnit = 0x21006;
// A float holds this value exactly, so it can be compared with EXPECT_EQ.
constexpr float kNotAvailable = 2147482624.0F;

// A 350 Ohm bridge at 5 V asked for a shunt target in mV/V.
tagBOARD_AI_CHANNEL_PROP bridge(float targetMilliVoltPerVolt)
{
    tagBOARD_AI_CHANNEL_PROP channel;
    channel.Excitation = 5.0F;
    channel.ExcitationUnit = static_cast<uint32_t>(unitCodeFromName("V"));
    channel.bridgeres = 350.0F;
    channel.ShuntTarget = {targetMilliVoltPerVolt, kMilliVoltPerVolt};
    return channel;
}

TEST(ShuntCalibration, OneMillivoltPerVoltOnA350OhmBridge)
{
    ShuntCalibration out;
    const float current = computeShuntCalibration(&out, bridge(1.0F), std::nullopt);
    // A target of 1 mV/V needs 4 R_s + 700 = 350000, so R_s = 87325 Ohm. The current agrees with 5
    // V / (2 * 87325 + 350) Ohm = 28.571 uA.
    const ShuntCalibration expected {{0.35F, kMilliVoltPerVolt}, {2.625F, kMilliVoltPerVolt}, {1.0F, kMilliVoltPerVolt},
                                     {87325.0F, kOhmUnit},        {28.571F, kMicroAmpereUnit}, 0};
    EXPECT_EQ(out, expected) << out;
    EXPECT_FLOAT_EQ(current, out.I_SHUNT.value);
    // The shunt across one arm of the bridge gives back the target: 1000 R / (4 R_s + 2 R) mV/V.
    const double r = 350.0;
    EXPECT_NEAR(1000.0 * r / (4.0 * out.R_SHUNT.value + 2.0 * r), 1.000, 1e-3);
}

TEST(ShuntCalibration, TargetsOutsideTheReachAreClamped)
{
    ShuntCalibration out;
    // 5 mV/V lies above the reach of 0.35 to 2.625 mV/V and 0.1 mV/V below it; each moves to the
    // nearer end with a warning.
    computeShuntCalibration(&out, bridge(5.0F), std::nullopt);
    EXPECT_FLOAT_EQ(out.m_Clamped_Target.value, 2.625F);
    EXPECT_EQ(out.error, WARNING_AI_SHUNTRESISTANCE_ADJUSTED);
    computeShuntCalibration(&out, bridge(0.1F), std::nullopt);
    EXPECT_FLOAT_EQ(out.m_Clamped_Target.value, 0.35F);
    EXPECT_EQ(out.error, WARNING_AI_SHUNTRESISTANCE_ADJUSTED);

}

TEST(ShuntCalibration, AnOverrideDoublesItsVoltageForTheCurrentOnly)
{
    ShuntCalibration plain;
    ShuntCalibration overridden;
    computeShuntCalibration(&plain, bridge(1.0F), std::nullopt);
    computeShuntCalibration(&overridden, bridge(1.0F), Scalar {2.5F, unitCodeFromName("V")});
    EXPECT_FLOAT_EQ(overridden.I_SHUNT.value, plain.I_SHUNT.value) << "2 x 2.5 V is the 5 V excitation";
    // 2 x 5 V is 10 V, twice the excitation, so the current doubles while the reach stays that of
    // the channel.
    computeShuntCalibration(&overridden, bridge(1.0F), Scalar {5.0F, unitCodeFromName("V")});
    EXPECT_FLOAT_EQ(overridden.I_SHUNT.value, 2.0F * plain.I_SHUNT.value);
    EXPECT_FLOAT_EQ(overridden.Min.value, plain.Min.value);
    EXPECT_FLOAT_EQ(overridden.Max.value, plain.Max.value);
}

TEST(ShuntCalibration, UnusableInputsGiveTheMarkerEverywhere)
{
    tagBOARD_AI_CHANNEL_PROP cases[5] = {bridge(1.0F), bridge(1.0F), bridge(1.0F), bridge(1.0F), bridge(1.0F)};
    cases[0].bridgeres = kNotAvailable;
    cases[1].ShuntTarget.value = 2147480064.0F; // switched off
    cases[2].Excitation = 0.0F;
    cases[3].bridgeres = -350.0F;
    // NAN compares false with any number, so a check such as value <= 0 does not catch it.
    cases[4].Excitation = NAN;
    for (const tagBOARD_AI_CHANNEL_PROP& channel : cases) {
        ShuntCalibration out;
        EXPECT_EQ(computeShuntCalibration(&out, channel, std::nullopt), kNotAvailable);
        EXPECT_EQ(out.error, WARNING_AI_SHUNTRESISTANCE_NOT_USED);
        for (const Scalar& s : {out.Min, out.Max, out.m_Clamped_Target, out.R_SHUNT, out.I_SHUNT}) {
            EXPECT_EQ(s.value, kNotAvailable);
            EXPECT_EQ(s.unit, UNIT_PLAIN);
        }
    }
}

TEST(ShuntCalibration, EqualityToleranceAndText)
{
    const ShuntCalibration a {{0.35F, kMilliVoltPerVolt}, {2.625F, kMilliVoltPerVolt}, {1.0F, kMilliVoltPerVolt},
                              {87325.0F, kOhmUnit},        {28.571F, kMicroAmpereUnit}, 0};
    ShuntCalibration b = a;
    b.Min.value = 0.3502F;
    EXPECT_EQ(a, b) << "within 0.001";
    // 87350 is off by 25 in 87325, about 0.00029 of the value: inside 0.001 but outside the
    // resistor's 0.0001.
    b.R_SHUNT.value = 87350.0F;
    EXPECT_NE(a, b) << "the resistor within 0.0001 only";
    // Back to equal values, so the error code alone makes the difference.
    b = a;
    b.error = WARNING_AI_SHUNTRESISTANCE_ADJUSTED;
    EXPECT_NE(a, b);
    std::ostringstream text;
    text << a;
    // rfind() with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(text.str().rfind("Min ", 0), 0U) << text.str();
    EXPECT_NE(text.str().find(", error 0"), std::string::npos) << text.str();
}

} // namespace shunt_calibration_test
