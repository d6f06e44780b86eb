/*
 * Checks the conversion between a logical range and the amplifier voltage when a sensor adapter
 * sits between them. A test attaches a fake adapter to a channel, fills a record and runs
 * LogicalRangeToAmplifierRange or its reverse, which write into that record. Voltage and charge
 * map linearly between the adapter's input and output ranges, in both directions. The thermocouple
 * and RTD paths go through a linearisation table and store a resampled one on the board, where the
 * tests read it back.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/sensor_adapter_conversions.h"

#include "qorin_api/top_level_api/updaters/ai_range_checks/amplifier_to_logical.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/logical_to_amplifier.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/test/lin_test_doc.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/test/range_test_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>

namespace sensor_adapter_conversions_test {

using namespace range_test;

constexpr uint32_t kModeSnxVAcc = 18;
constexpr uint32_t kModeSnxBrCh50 = 21;
constexpr uint32_t kModeSnxThK = 13;
constexpr uint32_t kModeSnxBrRtd = 34;
constexpr uint32_t kModeSnxVRtd = 35;

class SensorAdapterConversions : public ::testing::Test {
protected:
    // No channel modes are configured: the record's Mode and the attached adapter drive these
    // conversions, and the document supplies the tables.
    RangeTestBoard bench {{}, {}, kLinTableDoc};

    // For voltage and charge adapters, type fixes the input range, while minPhys and maxPhys are
    // the output range in volts; together they give the scale.
    static void attach(int channel, int type, qn_testing::FakeSensorAdapter::Family family, float minPhys, float maxPhys)
    {
        RangeTestBoard::board().setSensorAdapterData(channel,
                                                     std::make_shared<qn_testing::FakeSensorAdapter>(type, family, minPhys, maxPhys));
    }
    static tagBOARD_AI_CHANNEL_PROP record(uint32_t mode, float lo, float hi, uint32_t unit)
    {
        tagBOARD_AI_CHANNEL_PROP r = logicalRange(lo, hi, unit);
        r.Mode = mode;
        return r;
    }
};

TEST_F(SensorAdapterConversions, VoltageAdapterBothWays)
{
    attach(0, 5, qn_testing::FakeSensorAdapter::Voltage, -5.0F, 5.0F); // ACC: input -10..10 V
    tagBOARD_AI_CHANNEL_PROP r = record(kModeSnxVAcc, 0.0F, 0.0F, kMilliVolt);
    // Input -10..10 V over output -5..5 V is a factor of 2, so 2.5 V at the amplifier is 5 V at
    // the sensor. The mV unit in the record must be replaced, or the 5 would read as 5 mV.
    r.HWRangeMin = -2.5F;
    r.HWRangeMax = 2.5F;
    ASSERT_EQ(AmplifierRangeToLogicalRange(0, 0, r), 0);
    EXPECT_FLOAT_EQ(r.RangeMin, -5.0F);
    EXPECT_FLOAT_EQ(r.RangeMax, 5.0F);
    EXPECT_EQ(r.rangeunit, kVolt);

    r.HWRangeMin = -6.0F;
    r.HWRangeMax = 6.0F;
    ASSERT_EQ(AmplifierRangeToLogicalRange(0, 0, r), 0);
    EXPECT_FLOAT_EQ(r.RangeMin, -12.0F) << "extrapolated";
    EXPECT_FLOAT_EQ(r.RangeMax, 12.0F);

    r = record(kModeSnxVAcc, -5.0F, 5.0F, kVolt);
    // The offset is folded into the bounds: (-5 + 1) / 2 = -2 and (5 + 1) / 2 = 3. HWInputOffset
    // therefore has to drop from the seeded 9 to 0, or an offset would count twice.
    r.inputoffset = 1.0F;
    r.HWInputOffset = 9.0F;
    ASSERT_EQ(LogicalRangeToAmplifierRange(0, 0, r), 0);
    EXPECT_FLOAT_EQ(r.HWRangeMin, -2.0F);
    EXPECT_FLOAT_EQ(r.HWRangeMax, 3.0F);
    EXPECT_EQ(r.HWInputOffset, 0.0F);
    EXPECT_FLOAT_EQ(r.AmplRange, 3.0F);

    r = record(kModeSnxVAcc, -5.0F, 5.0F, kMilliAmpere);
    EXPECT_EQ(LogicalSNXVoltageToAmplifierRange(0, 0, r), ERR_INTERNAL_ERROR) << "a range that is no voltage";
}

TEST_F(SensorAdapterConversions, ChargeAdapterBothWays)
{
    attach(1, 13, qn_testing::FakeSensorAdapter::Charge, -5.0F, 5.0F); // SNX-BR-CH-50: input -50000..50000 pC
    // 10000 pC is a fifth of the 50000 pC input, so it gives a fifth of the 5 V output, 1 V.
    tagBOARD_AI_CHANNEL_PROP r = record(kModeSnxBrCh50, -10000.0F, 10000.0F, kPicoCoulomb);
    ASSERT_EQ(LogicalRangeToAmplifierRange(0, 1, r), 0);
    EXPECT_FLOAT_EQ(r.HWRangeMin, -1.0F);
    EXPECT_FLOAT_EQ(r.HWRangeMax, 1.0F);

    // Bound and unit are spoilt so that the way back has to restore them.
    r.RangeMin = 0.0F;
    r.rangeunit = kVolt;
    ASSERT_EQ(AmplifierRangeToLogicalRange(0, 1, r), 0);
    EXPECT_FLOAT_EQ(r.RangeMin, -10000.0F);
    EXPECT_FLOAT_EQ(r.RangeMax, 10000.0F);
    EXPECT_EQ(r.rangeunit, kPicoCoulomb);

    r = record(kModeSnxBrCh50, -1.0F, 1.0F, kVolt);
    EXPECT_EQ(LogicalRangeToAmplifierRange(0, 1, r), ERR_INTERNAL_ERROR) << "a charge mode with a range in V";
}

TEST_F(SensorAdapterConversions, MissingOrForeignAdapter)
{
    // An adapter is present but does not suit the mode, which is an error in both directions.
    attach(2, 12, qn_testing::FakeSensorAdapter::Voltage, 0.0F, 5.0F); // the voltage-output RTD adapter
    tagBOARD_AI_CHANNEL_PROP r = record(kModeSnxVRtd, 0.0F, 100.0F, kCelsius);
    r.LinearisationTable = 2;
    EXPECT_EQ(LogicalRangeToAmplifierRange(0, 2, r), ERROR_AI_MODE_NOT_VALID);
    r.Mode = kModeSnxBrCh50;
    EXPECT_EQ(LogicalRangeToAmplifierRange(0, 2, r), ERROR_AI_MODE_NOT_VALID) << "not a charge adapter";
    EXPECT_EQ(AmplifierRangeToLogicalRange(0, 2, r), ERROR_AI_MODE_NOT_VALID);

    // Channel 3 has no adapter: towards the amplifier that is a warning with the record untouched,
    // on the way back an error.
    r = record(kModeSnxVAcc, -1.0F, 1.0F, kVolt);
    r.HWRangeMax = 4.0F;
    EXPECT_EQ(LogicalRangeToAmplifierRange(0, 3, r), WARNING_AI_MODE_SNX_NO_SNX_DATA);
    EXPECT_EQ(r.HWRangeMax, 4.0F) << "nothing written";
    EXPECT_EQ(AmplifierRangeToLogicalRange(0, 3, r), ERROR_AI_MODE_NOT_VALID);
    r.Mode = kModeSnxBrRtd;
    EXPECT_EQ(LogicalRangeToAmplifierRange(0, 3, r), WARNING_AI_MODE_SNX_NO_SNX_DATA);
    EXPECT_EQ(AmplifierRangeToLogicalRange(0, 3, r), ERR_FUNCTION_NOT_IMPLEMENTED);
}

TEST_F(SensorAdapterConversions, ThermocoupleWithoutAdapterStillCutsAndResamples)
{
    // Without an adapter the table voltage itself is used: 50 degrees gives half of 4.096 mV, and
    // 250 lies midway between 8.138 and 12.209 mV, at 10.1735.
    tagBOARD_AI_CHANNEL_PROP r = record(kModeSnxThK, 50.0F, 250.0F, kCelsius);
    r.LinearisationTable = 4;
    EXPECT_EQ(LogicalRangeToAmplifierRange(0, 4, r), WARNING_AI_MODE_SNX_NO_SNX_DATA);
    EXPECT_NEAR(r.HWRangeMin, 0.002048, 1e-8) << "the K table at 50 degrees, in V";
    EXPECT_NEAR(r.HWRangeMax, 0.0101735, 1e-8);
    // The cut table has 129 points, so 128 steps over 50..250 degrees, and is stored for the
    // channel even though the call returned a warning.
    const lintable_t stored = RangeTestBoard::board().getChannelLinearization(4);
    ASSERT_EQ(stored.size(), 129U);
    EXPECT_NEAR(stored.points.front().phys.value, 50.0F, 1e-3);
    EXPECT_NEAR(stored.points.back().phys.value, 250.0F, 1e-3);

    attach(4, 2, qn_testing::FakeSensorAdapter::Thermocouple, -1.0F, 1.0F);
    r.inputoffset = 50.0F; // 100..300 degrees
    ASSERT_EQ(LogicalRangeToAmplifierRange(0, 4, r), 0);
    // The table rescaled onto -1..1 V: 4.096 mV -> -1 + 2 * 4.096 / 12.209.
    EXPECT_NEAR(r.HWRangeMin, -1.0 + 2.0 * 4.096 / 12.209, 1e-5);
    // 300 degrees is the last entry of the K table, so it lands on the top of the adapter's
    // output.
    EXPECT_NEAR(r.HWRangeMax, 1.0, 1e-5);
    EXPECT_EQ(AmplifierRangeToLogicalRange(0, 4, r), ERR_FUNCTION_NOT_IMPLEMENTED) << "no logical range this way";

    r.LinearisationTable = 5; // an unreadable entry
    // One entry of this table has a PhyVal that is no number, which fails the conversion as a
    // whole; the seeded 9 shows that no bound was written.
    r.HWRangeMax = 9.0F;
    EXPECT_EQ(LogicalRangeToAmplifierRange(0, 4, r), ERR_INTERNAL_ERROR);
    EXPECT_EQ(r.HWRangeMax, 9.0F);
}

TEST_F(SensorAdapterConversions, BridgeRtdAdapterScalesToTheSensor)
{
    attach(5, 11, qn_testing::FakeSensorAdapter::Rtd, 0.0F, 7.5F); // input 0..6000 Ohm, output 0..6000 Ohm at 1.25 mA
    tagBOARD_AI_CHANNEL_PROP r = record(kModeSnxBrRtd, 0.0F, 100.0F, kCelsius);
    r.LinearisationTable = 2;
    // The table's nominal value is 100 Ohm, so a 1000 Ohm sensor multiplies it by ten: 138.5055
    // becomes 1385.055 Ohm at 100 degrees, and 7.5 V / 6000 Ohm = 1.25 mA turns that into about
    // 1.731 V.
    r.SensorRes0 = {1000.0F, 0x30000};
    ASSERT_EQ(LogicalRangeToAmplifierRange(0, 5, r), 0);
    EXPECT_NEAR(r.HWRangeMin, 1000.0 * 0.00125, 1e-5);
    EXPECT_NEAR(r.HWRangeMax, 1385.055 * 0.00125, 1e-4);
    const lintable_t stored = RangeTestBoard::board().getChannelLinearization(5);
    ASSERT_EQ(stored.size(), 129U);
    // The stored table holds the sensor's own resistance, already scaled by ten, not the amplifier
    // voltage.
    EXPECT_NEAR(stored.points.back().val.value, 1385.055F, 0.01F);
}

} // namespace sensor_adapter_conversions_test
