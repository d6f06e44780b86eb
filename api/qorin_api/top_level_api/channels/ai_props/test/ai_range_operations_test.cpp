/*
 * Checks the calculations behind AI ranges: the largest range and offset range a mode allows, the
 * range the amplifier needs, and the lookup of channel features. The fixture gives channels 0 and
 * 1 mode properties to search. The two maximum functions read the unit from a record owned by the
 * caller and write their answer back into it, whereas CalculateRangeForHW works on the channel's
 * stored record. Failed calls must leave earlier results standing, which several checks rely on.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_range_operations.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_setter_test_support.h"

#include <gtest/gtest.h>

namespace ai_range_operations_test {

using namespace ai_setter_test;

class AiRangeOperations : public LoggedModeBoard {
protected:
    void SetUp() override
    {
        LoggedModeBoard::SetUp();
        Prop::Property& span = modeProperty(0, "range V");
        setAttribute(span, "Unit", "V");
        // The plain 5 comes first and the wider span second, so a search that stopped at the first
        // element would miss the answer 10 and -2.
        span.elements.emplace_back(ValueVariant(5.0F));
        span.elements.emplace_back(ValueVariant(ValueSpan {10.0F, -2.0F}));
        Prop::Property& single = modeProperty(1, "range V");
        setAttribute(single, "Unit", "V");
        // Channel 0 gets no such percentages, which makes it the case without offset limits.
        setAttribute(single, "MaxInputOffset", "50");
        setAttribute(single, "MinInputOffset", "-50");
        single.elements.emplace_back(ValueVariant(10.0F));
        modeProperty(1, "ChannelFeatures").elements.emplace_back(ValueVariant("SupportTEDS"));
    }

    tagBOARD_AI_CHANNEL_PROP request(uint32_t unit, float max = 1.0F, float min = -1.0F)
    {
        tagBOARD_AI_CHANNEL_PROP record;
        record.rangeunit = unit;
        record.RangeMax = max;
        record.RangeMin = min;
        return record;
    }
};

TEST_F(AiRangeOperations, MaxRangeInTheRequestedUnit)
{
    tagBOARD_AI_CHANNEL_PROP spanned = request(kVoltUnit);
    EXPECT_EQ(GetMaxRange(0, 0, &spanned), 0);
    EXPECT_EQ(spanned.RangeMax, 10.0F);
    EXPECT_EQ(spanned.RangeMin, -2.0F);

    // A single listed number stands for a symmetric range: 10 V becomes 10000 and -10000 in
    // millivolts.
    tagBOARD_AI_CHANNEL_PROP inMilliVolts = request(kMilliVoltUnit);
    EXPECT_EQ(GetMaxRange(0, 1, &inMilliVolts), 0);
    EXPECT_EQ(inMilliVolts.RangeMax, 10000.0F);
    EXPECT_EQ(inMilliVolts.RangeMin, -10000.0F);

    // Finding no range of the requested kind still returns 0, so a caller can't tell from the
    // result code that its limits were not replaced.
    tagBOARD_AI_CHANNEL_PROP otherKind = request(kMilliAmpereUnit, 3.0F, -3.0F);
    EXPECT_EQ(GetMaxRange(0, 1, &otherKind), 0);
    EXPECT_EQ(otherKind.RangeMax, 3.0F) << "no range of that kind: unchanged";

    EXPECT_EQ(GetMaxRange(0, 1, nullptr), ERR_INVALID_VALUE);
    EXPECT_EQ(GetMaxRange(129, 1, &otherKind), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(GetMaxRange(0, 32, &otherKind), ERR_AI_CHANNEL_NOT_VALID);
}

TEST_F(AiRangeOperations, MaxOffsetRangeFromThePercentages)
{
    // A positive maximum or a negative minimum is scaled by its percentage, 10 * 0.5 = 5. A limit
    // on the other side of zero moves by half the span instead: for -10..-4 the new maximum is -4
    // + 3 * 0.5 = -2.5. A limit of exactly 0 is derived from the opposite one.
    const struct {
        int channel;
        float max;
        float min;
        float newMax;
        float newMin;
    } cases[] = {
        {1, 10.0F, -10.0F, 5.0F, -5.0F},
        {1, 10.0F, 0.0F, 5.0F, -5.0F}, // (|o|/100) * (-new max / (m/100))
        {1, 10.0F, 2.0F, 5.0F, 0.0F},  // min + half * o/100 = 2 + 4 * -0.5
        {1, -4.0F, -10.0F, -2.5F, -5.0F},
        {1, 0.0F, -10.0F, 5.0F, -5.0F},
        {0, 10.0F, 0.0F, 0.0F, 0.0F}, // no limits: no division by zero
    };
    for (const auto& c : cases) {
        tagBOARD_AI_CHANNEL_PROP record = request(kVoltUnit, c.max, c.min);
        EXPECT_EQ(GetMaxOffsetRange(0, c.channel, &record), 0);
        EXPECT_EQ(record.RangeMax, c.newMax) << c.max << " " << c.min;
        EXPECT_EQ(record.RangeMin, c.newMin) << c.max << " " << c.min;
    }
    EXPECT_EQ(GetMaxOffsetRange(0, 0, nullptr), ERR_INVALID_VALUE);
}

TEST_F(AiRangeOperations, HardwareRangeThroughTheRangeConversions)
{
    tagBOARD_AI_CHANNEL_PROP& stored = channel(2);
    stored.Mode = 1; // Voltage
    stored.rangeunit = kVoltUnit;
    stored.RangeMax = 10.0F;
    stored.RangeMin = -20.0F;
    // The offset goes into AmplRange but not into the hardware limits: |-20 + 1.5| = 18.5 beats
    // |10 + 1.5| = 11.5.
    stored.inputoffset = 1.5F;
    EXPECT_EQ(CalculateRangeForHW(0, 2), 0);
    EXPECT_EQ(stored.HWRangeMax, 10.0F);
    EXPECT_EQ(stored.HWRangeMin, -20.0F);
    EXPECT_EQ(stored.HWInputOffset, 1.5F);
    EXPECT_EQ(stored.AmplRange, 18.5F) << "the larger magnitude with the offset";

    // A current unit does not fit the voltage mode; the hardware limits of the successful call
    // above have to survive the error.
    stored.rangeunit = kMilliAmpereUnit;
    EXPECT_EQ(CalculateRangeForHW(0, 2), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(stored.HWRangeMax, 10.0F);
    EXPECT_FALSE(linesWith(devLog, "ERROR_AI_RANGE_NOT_VALID").empty());
    EXPECT_EQ(CalculateRangeForHW(0, 40), ERR_AI_CHANNEL_NOT_VALID);

    // A resistance needs a current excitation: a voltage one leaves the amplifier range alone.
    tagBOARD_AI_CHANNEL_PROP& resistance = channel(3);
    resistance.Mode = 2;
    resistance.rangeunit = kOhmUnit;
    resistance.RangeMax = 1000.0F;
    resistance.RangeMin = 0.0F;
    resistance.Excitation = 1.0F;
    resistance.ExcitationUnit = kMilliAmpereUnit;
    EXPECT_EQ(CalculateRangeForHW(0, 3), 0);
    EXPECT_FLOAT_EQ(resistance.HWRangeMax, 1.0F) << "1000 Ohm at 1 mA";
    EXPECT_EQ(resistance.HWRangeMin, 0.0F);
    resistance.ExcitationUnit = kVoltUnit;
    // A changed maximum makes an unwanted recalculation visible, as the hardware limit would no
    // longer be 1.
    resistance.RangeMax = 2000.0F;
    EXPECT_EQ(CalculateRangeForHW(0, 3), ERROR_AI_EXCITATION_NOT_VALID);
    EXPECT_FLOAT_EQ(resistance.HWRangeMax, 1.0F);
}

TEST_F(AiRangeOperations, FeaturesAreMatchedExactly)
{
    // The answer is a plain yes or no: a null name, an address outside and a channel without the
    // property all read as not supported, with no error code to tell them apart.
    EXPECT_TRUE(IsChannelAIFeatureSupported(0, 1, "SupportTEDS"));
    EXPECT_FALSE(IsChannelAIFeatureSupported(0, 1, "supportteds"));
    EXPECT_FALSE(IsChannelAIFeatureSupported(0, 1, "SensorUnbalance"));
    EXPECT_FALSE(IsChannelAIFeatureSupported(0, 1, nullptr));
    EXPECT_FALSE(IsChannelAIFeatureSupported(129, 1, "SupportTEDS"));
    EXPECT_FALSE(IsChannelAIFeatureSupported(0, 32, "SupportTEDS"));
    EXPECT_FALSE(IsChannelAIFeatureSupported(0, 0, "SupportTEDS")) << "no ChannelFeatures";
}

} // namespace ai_range_operations_test
