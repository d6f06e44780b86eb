#include "qorin_api/top_level_api/cal/cal_formulas.h"

#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <sstream>

namespace cal_formulas_test {

using cal::CalPointInfo;

CalPointInfo point(float value, double gain, double offset = 0.0, double offsetAC = 0.0)
{
    return {.bValid = true, .fVal = value, .nID = 0, .fGain = gain, .fOffset = offset, .fOffsetAC = offsetAC};
}

TEST(CalFormulas, SampleRateGainMeetsBothPointsAndIsLinearBetween)
{
    const cal::PolCoefficients flat;
    const CalPointInfo low = point(1000.0F, 1.0);
    const CalPointInfo high = point(10000.0F, 1.01);
    double gain = 0.0;
    for (const auto& [rate, expected] : {std::pair {1000.0, 1.0}, std::pair {10000.0, 1.01}, std::pair {5500.0, 1.005}}) {
        ASSERT_EQ(cal::CalcSampleRateGain(&gain, flat, low, high, rate), 0);
        EXPECT_NEAR(gain, expected, 1e-12) << rate;
    }
    // With a polynomial the corrected curve still meets both measured gains.
    const cal::PolCoefficients curved {1e-6, 2e-10, 0.0};
    ASSERT_EQ(cal::CalcSampleRateGain(&gain, curved, low, high, 10000.0), 0);
    EXPECT_NEAR(gain, 1.01, 1e-12);
    ASSERT_EQ(cal::CalcSampleRateGain(&gain, curved, CalPointInfo {}, high, 20000.0), 0);
    EXPECT_NEAR(gain, 1.01 * (1.0 + 1e-6 * 10000.0 + 2e-10 * 1e8), 1e-12) << "only the high point: its gain";
}

TEST(CalFormulas, SampleRateGainRefusals)
{
    double gain = 0.0;
    const cal::PolCoefficients flat;
    EXPECT_EQ(cal::CalcSampleRateGain(nullptr, flat, point(1, 1), point(2, 1), 1.0), ERR_PARAM_INVALID);
    EXPECT_EQ(cal::CalcSampleRateGain(&gain, flat, {}, {}, 1.0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(cal::CalcSampleRateGain(&gain, flat, point(1, 0.0), point(2, 1), 1.0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(cal::CalcSampleRateGain(&gain, flat, point(5, 1), point(5, 1), 1.0), ERR_INTERNAL_ERROR);
}

TEST(CalFormulas, SampleRateOffsetScalesTheDefaultRangesDependence)
{
    const CalPointInfo srDefault = point(1000.0F, 1.0, 0.1);
    const CalPointInfo srLow = point(1000.0F, 1.0, 0.1);
    const CalPointInfo srHigh = point(10000.0F, 1.0, 1.0);
    const CalPointInfo rangeDefault = point(10.0F, 1.0, 0.0);
    const CalPointInfo rangeCurrent = point(1.0F, 1.02, 0.3, 0.7);
    float offset = 0.0F;
    ASSERT_EQ(cal::CalcSampleRateOffset(&offset, false, srDefault, srLow, srHigh, rangeCurrent, 5500.0, rangeDefault), 0);
    // b = 0.1 + 0.9 / 9000 * 4500 = 0.55; (1/10) * (0.55 - 0.1) * 1.02 + 0.3
    EXPECT_NEAR(offset, 0.1 * 0.45 * 1.02 + 0.3, 1e-6);
    ASSERT_EQ(cal::CalcSampleRateOffset(&offset, true, srDefault, srLow, srHigh, rangeCurrent, 1000.0, rangeDefault), 0);
    EXPECT_NEAR(offset, 0.7, 1e-6) << "AC: the range's AC offset";
    ASSERT_EQ(cal::CalcSampleRateOffset(&offset, false, srDefault, {}, srHigh, rangeCurrent, 1000.0, rangeDefault), 0);
    EXPECT_NEAR(offset, 0.1 * 0.9 * 1.02 + 0.3, 1e-6) << "only the high point";

    struct Case {
        const char* name;
        CalPointInfo srDefault, srLow, srHigh, rangeCurrent, rangeDefault;
    };
    const Case refused[] = {
        {"no default rate", {}, srLow, srHigh, rangeCurrent, rangeDefault},
        {"no current range", srDefault, srLow, srHigh, {}, rangeDefault},
        {"neither rate point", srDefault, {}, {}, rangeCurrent, rangeDefault},
        {"equal rates", srDefault, srLow, srLow, rangeCurrent, rangeDefault},
        {"default range 0", srDefault, srLow, srHigh, rangeCurrent, point(0.0F, 1.0)},
        {"default gain 0", srDefault, srLow, srHigh, rangeCurrent, point(10.0F, 0.0)},
    };
    for (const Case& c : refused) {
        offset = 5.0F;
        EXPECT_EQ(cal::CalcSampleRateOffset(&offset, false, c.srDefault, c.srLow, c.srHigh, c.rangeCurrent, 1000.0,
                                            c.rangeDefault),
                  ERR_INTERNAL_ERROR)
            << c.name;
        EXPECT_EQ(offset, 0.0F) << c.name;
    }
}

TEST(CalFormulas, TwoPointLineAndOffsetCounts)
{
    double out[2] = {7.0, 7.0};
    ASSERT_EQ(cal::calcGainOffsetTwoPoint(out, 10.0, 0.0, 5.0, 0.0), 0);
    EXPECT_EQ(out[0], 2.0);
    EXPECT_EQ(out[1], 0.0);
    ASSERT_EQ(cal::calcGainOffsetTwoPoint(out, 7.0, 3.0, 4.0, 2.0), 0);
    EXPECT_DOUBLE_EQ(out[0], 2.0);
    EXPECT_DOUBLE_EQ(out[1], -1.0);
    out[0] = 9.0;
    EXPECT_EQ(cal::calcGainOffsetTwoPoint(out, 1.0, 2.0, 3.0, 3.0 + 1e-8), ERR_PARAM_INVALID);
    EXPECT_EQ(out[0], 9.0) << "untouched";

    // ((a - e) / g - b - c - d) / (h / 1000) / f
    EXPECT_FLOAT_EQ(cal::CalcOffsetRegisterValue(-100.0F, 10.0F, 5.0F, 5.0F, 20.0F, 2.0F, 4.0F, 1000.0F), -25.0F);
}

TEST(CalFormulas, RangeFunctionsOfTheRecord)
{
    qn_testing::ScopedDeviceTable table;
    QorinDeviceRecord& record = table.record(0);
    tagBOARD_AI_CHANNEL_PROP& c = record.m_ai_channels[2];
    c.HWRangeMin = -2.0F;
    c.HWRangeMax = 6.0F;
    c.HWInputOffset = 0.25F;
    c.inputoffset = 1.0F;
    EXPECT_EQ(cal::GetHWRangeHalfSpan(&record, 2), 4.0F);
    EXPECT_EQ(cal::GetHWRangeCenterOffset(&record, 2), -2000.0F);
    EXPECT_EQ(cal::GetHWInputOffset(&record, 2), 250.0F);
    c.inputoffset = 2147482624.0F;
    EXPECT_EQ(cal::GetHWInputOffset(&record, 2), 0.0F) << "input offset not used";
}

TEST(CalFormulas, PointText)
{
    std::ostringstream text;
    text << point(10.0F, 1.001, 0.5);
    EXPECT_EQ(text.str(), "bValid=1 fVal=10 nID=0 fGain=1.001 fOffset=0.5 fOffsetAC=0");
}

} // namespace cal_formulas_test
