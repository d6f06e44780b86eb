/*
 * Sets up channel properties by hand and checks how the setters for sensor resistance, shunt
 * target and sensor supply treat a request. A test gives a channel's mode property either a list
 * of floats or ProgMin and ProgMax limits, puts a known value into the channel record, calls the
 * setter and compares the result code with what the record holds afterwards. The shunt target also
 * goes through an updater, whose counter shows whether it was asked and whose answer can be made
 * to fail.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_setters.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_row_test_support.h"
#include "ai_setter_test_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace ai_sensor_setters_test {

using namespace ai_setter_test;

// An updater whose shunt update answers `shuntResult` and counts its calls.
class ShuntCounter : public qn_testing::FakeChannelUpdateAI {
public:
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override
    {
        ++shuntUpdates;
        return shuntResult;
    }
    // May be changed between calls: 0 lets the setter succeed, and a nonzero value is expected
    // back as the setter's own result.
    int shuntResult = 0;
    int shuntUpdates = 0;
};

class AiSensorSetters : public LoggedModeBoard {
protected:
    // Calls the record form on board 0 with a value in Ohm, so the outcome depends on the number
    // and no text is parsed.
    int32_t setRes0(int c, float value)
    {
        tagBOARD_AI_CHANNEL_PROP requested;
        requested.SensorRes0 = {value, kOhmUnit};
        return SetChannelPropAiSensorRes0(0, c, requested);
    }
};

// With a list, a value between two entries moves up: 500 lies between 100 and 1000 and becomes
// 1000 with a warning. Values beyond either end, such as 5000 and 10, are refused and the record
// keeps its 1. A request that carries the not-used marker gets a warning and is not stored.
TEST_F(AiSensorSetters, SensorRes0MovesUpOrRefuses)
{
    addFloats(modeProperty(0, "SensorRes0"), {100.0F, 1000.0F});
    Prop::Property& limited = modeProperty(1, "SensorRes0");
    // Limits without a list accept anything between 50 and 2000 as it stands, so 1500 stays 1500.
    // Outside them the request is refused rather than clamped, unlike the sensor supply below.
    setAttribute(limited, "ProgMin", "50");
    setAttribute(limited, "ProgMax", "2000");
    const struct {
        int channel;
        float requested;
        int32_t result;
        float stored; // starting from 1
    } cases[] = {
        {0, 100.0F, 0, 100.0F},
        {0, 500.0F, WARNING_AI_SENSORRES0_ADJUSTED, 1000.0F},
        {0, 5000.0F, ERROR_AI_SENSORRES0_TO_HIGH, 1.0F},
        {0, 10.0F, ERROR_AI_SENSORRES0_TO_LOW, 1.0F},
        {1, 1500.0F, 0, 1500.0F},
        {1, 3000.0F, ERROR_AI_SENSORRES0_TO_HIGH, 1.0F},
        {1, 10.0F, ERROR_AI_SENSORRES0_TO_LOW, 1.0F},
        {0, kNotUsedFloat, WARNING_AI_SENSORRES0_NOT_USED, 1.0F},
    };
    for (const auto& c : cases) {
        // Neither channel admits 1 Ohm, so a 1 read back means the setter left the value alone.
        channel(c.channel).SensorRes0 = {1.0F, kOhmUnit};
        EXPECT_EQ(setRes0(c.channel, c.requested), c.result) << c.requested;
        EXPECT_EQ(channel(c.channel).SensorRes0.value, c.stored) << c.requested;
        EXPECT_EQ(channel(c.channel).SensorRes0.unit, kOhmUnit);
    }
    EXPECT_EQ(setRes0(2, 100.0F), ERR_INTERNAL_ERROR) << "a channel without the property";
    EXPECT_EQ(setRes0(32, 100.0F), ERR_AI_CHANNEL_NOT_VALID);
}

// The stored excitation unit picks the property that judges the text: volts lead to "ShuntTarget
// V" in mV/V, milliamperes to "ShuntTarget A" in mV/mA.
TEST_F(AiSensorSetters, ShuntTargetFollowsTheExcitationUnit)
{
    // The test keeps its own pointer, so it can read the count and change the answer after the
    // board has the updater.
    auto updater = std::make_shared<ShuntCounter>();
    setUpdater(updater);
    setAttribute(modeProperty(0, "ShuntTarget V"), "Unit", "mV/V");
    setAttribute(modeProperty(0, "ShuntTarget A"), "Unit", "mV/mA");
    tagBOARD_AI_CHANNEL_PROP& stored = channel(0);

    stored.ExcitationUnit = kVoltUnit;
    EXPECT_EQ(SetChannelPropAiShuntTarget_Str(0, 0, "2 mV/V"), 0);
    EXPECT_EQ(stored.ShuntTarget.value, 2.0F);
    EXPECT_EQ(stored.ShuntTarget.unit, kPerVoltUnit);
    EXPECT_EQ(changed(0), 1);
    EXPECT_EQ(updater->shuntUpdates, 1);
    for (const char* refused : {"2 mV/mA", "Off", "Auto", "2", "Bessel"})
        EXPECT_EQ(SetChannelPropAiShuntTarget_Str(0, 0, refused), ERROR_AI_SHUNTTARGET_NOT_VALID) << refused;

    // An equal value changes nothing and asks nobody.
    changed(0) = 0;
    EXPECT_EQ(SetChannelPropAiShuntTarget_Str(0, 0, "2mV/V"), 0);
    EXPECT_EQ(changed(0), 0);
    // Still 1 from the first call: neither the refused texts nor the equal value reached the
    // updater.
    EXPECT_EQ(updater->shuntUpdates, 1);

    stored.ExcitationUnit = kMilliAmpereUnit;
    updater->shuntResult = -7;
    EXPECT_EQ(SetChannelPropAiShuntTarget_Str(0, 0, "3 mV/mA"), -7) << "the updater's answer";
    // The new unit is in the record although the updater answered -7, so a failing update does not
    // take the store back.
    EXPECT_EQ(stored.ShuntTarget.unit, kPerAmpereUnit);
    EXPECT_EQ(SetChannelPropAiShuntTarget_Str(0, 0, "3 mV/V"), ERROR_AI_SHUNTTARGET_NOT_VALID);

    stored.ExcitationUnit = 0x21006; // uA: a ShuntTarget without a unit name is needed
    // The request is the channel's own record and therefore equal to what is stored. The error
    // shows that the property is looked up before the two are compared.
    EXPECT_EQ(SetChannelPropAiShuntTarget(0, 0, stored), ERR_INTERNAL_ERROR);
    EXPECT_EQ(linesWith(devLog, "Shunt target props not found").size(), 1U);

    // The excitation is still in uA, for which the lookup just failed, so the warning shows that
    // the stored marker is tested first.
    stored.ShuntTarget.value = kNotUsedFloat;
    EXPECT_EQ(SetChannelPropAiShuntTarget_Str(0, 0, "2 mV/V"), WARNING_AI_SHUNTTARGET_NOT_USED);
}

// Limits clamp here: 12 V becomes 10 V and 0.5 V becomes 1 V. A list moves a value down to the
// next entry, so 7 V becomes 5 V, but 20 V and 2 V lie outside 5 to 10 V and are refused.
TEST_F(AiSensorSetters, SensorSupplyIsClampedOrMovedDown)
{
    Prop::Property& limited = modeProperty(0, "SensorSupply V");
    setAttribute(limited, "Unit", "V");
    setAttribute(limited, "ProgMin", "1");
    setAttribute(limited, "ProgMax", "10");
    Prop::Property& listed = modeProperty(1, "SensorSupply V");
    setAttribute(listed, "Unit", "V");
    addFloats(listed, {5.0F, 10.0F});
    const struct {
        int channel;
        const char* text;
        int32_t result;
        float stored; // starting from 3 V
    } cases[] = {
        {0, "12 V", WARNING_AI_SENSORSUPPLY_ADJUSTED, 10.0F},
        {0, "0.5 V", WARNING_AI_SENSORSUPPLY_ADJUSTED, 1.0F},
        {0, "5000 mV", 0, 5.0F},
        {0, "Off", ERROR_AI_SENSORSUPPLY_NOT_VALID, 3.0F},
        {0, "2 mA", ERROR_AI_SENSORSUPPLY_NOT_VALID, 3.0F},
        {0, "TypeK", ERROR_AI_SENSORSUPPLY_NOT_VALID, 3.0F},
        {0, "2", ERROR_AI_SENSORSUPPLY_NOT_VALID, 3.0F},
        {1, "10 V", 0, 10.0F},
        {1, "7 V", WARNING_AI_SENSORSUPPLY_ADJUSTED, 5.0F},
        {1, "20 V", ERROR_AI_SENSORSUPPLY_TO_HIGH, 3.0F},
        {1, "2 V", ERROR_AI_SENSORSUPPLY_TO_LOW, 3.0F},
    };
    for (const auto& c : cases) {
        channel(c.channel).SensorSupply = {3.0F, kVoltUnit};
        EXPECT_EQ(ai_rows::setter("SensorSupply")(0, c.channel, c.text), c.result) << c.text;
        EXPECT_EQ(channel(c.channel).SensorSupply.value, c.stored) << c.text;
        // Also holds for "5000 mV", which is converted and stored as 5 V.
        EXPECT_EQ(channel(c.channel).SensorSupply.unit, kVoltUnit) << c.text;
    }
    channel(0).SensorSupply.value = kNotUsedFloat;
    EXPECT_EQ(ai_rows::setter("SensorSupply")(0, 0, "5 V"), WARNING_AI_SENSORSUPPLY_NOT_USED);
    EXPECT_EQ(ai_rows::setter("SensorSupply")(129, 0, "5 V"), ERR_BOARD_NOT_FOUND);
}

} // namespace ai_sensor_setters_test
