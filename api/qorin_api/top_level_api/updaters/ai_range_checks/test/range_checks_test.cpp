/*
 * Checks the range rules that run on a channel record: the logical range against listed and
 * programmable ranges, the offset percentages, the amplifier limits, and the fixed input ranges of
 * the sensor adapters. The fixture builds one mode definition per channel, and bench.range hands
 * its range property to the function under test; the offset checks also run directly on an
 * OffsetLimits filled by hand. The result is 0, a warning, which often comes with a corrected
 * record, or an error. Limits and ranges may use different prefixes of a unit, so they have to be
 * converted before they are compared.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/range_checks.h"

#include "qorin_api/top_level_api/updaters/ai_range_checks/test/range_test_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace range_checks_test {

using namespace range_test;

// Channel 0: listed ranges and programmable limits; 1: offset limits; 2: amplifier limits, an
// element with its own; 3: no "Unit"; 4: limits in mV; 5: no "ProgMin"; 6: one-sided and
// asymmetric listed ranges inside narrow limits.
class RangeChecks : public ::testing::Test {
protected:
    // A single number in an ID element stands for a symmetric range, so 10 means -10..10, while
    // "0..10" gives both ends. The offset limits of channel 1 are percentages, not volts.
    RangeTestBoard bench {
        {R"(<Mode Mode="Voltage"><Range Unit="V" ProgMin="-10" ProgMax="10"><ID0>10</ID0><ID1>5</ID1></Range></Mode>)",
         R"(<Mode Mode="Voltage"><Range Unit="V" ProgMin="-10" ProgMax="10" MaxOutputOffset="50" MinInputOffset="-20"
               MaxInputOffset="20" MinTotalOffset="-60" MaxTotalOffset="60"><ID0>10</ID0></Range></Mode>)",
         R"(<Mode Mode="Voltage"><Range Unit="V" AmplRangeMin="1" AmplRangeMinUnit="V" AmplRangeMax="10"
               AmplRangeMaxUnit="V"><ID0 AmplRangeMax="2000" AmplRangeMaxUnit="mV">2</ID0><ID1>10</ID1></Range></Mode>)",
         R"(<Mode Mode="Voltage"><Range ProgMin="-10" ProgMax="10"><ID0>10</ID0></Range></Mode>)",
         R"(<Mode Mode="Voltage"><Range Unit="mV" ProgMin="-100" ProgMax="100"><ID0>100</ID0></Range></Mode>)",
         R"(<Mode Mode="Voltage"><Range Unit="V" ProgMax="10"><ID0>10</ID0></Range></Mode>)",
         R"(<Mode Mode="Voltage"><Range Unit="V" ProgMin="-1" ProgMax="1"><ID0>0..10</ID0><ID1>-10..0</ID1>
               <ID2>-2..10</ID2></Range></Mode>)"},
        {1, 1, 1, 1, 1, 1, 1}};
};

TEST_F(RangeChecks, LogicalRangeIsListedOrClampedToTheProgrammableLimits)
{
    struct Case {
        const char* what;
        int channel;
        float lo, hi;
        uint32_t unit;
        int result;
        float expectedLo, expectedHi;
    };
    // A listed range wins over the limits, so -2..10 passes on channel 6 although its limits are
    // -1..1; an unlisted range is clamped. The result stays in the record's unit: -12000 mV
    // against -10 V becomes -10000 mV, and 0.2 V against 100 mV becomes 0.1 V. The first 0..10 row
    // uses channel 5 because its missing ProgMin turns an unlisted range into an error; on channel
    // 0 the same range would pass within the limits and prove nothing about the list.
    const Case cases[] = {
        {"a listed symmetric range", 0, -10.0F, 10.0F, kVolt, 0, -10.0F, 10.0F},
        {"listed, given in mV", 0, -5000.0F, 5000.0F, kMilliVolt, 0, -5000.0F, 5000.0F},
        {"0..10 is not the listed 10", 5, 0.0F, 10.0F, kVolt, ERROR_AI_RANGE_NOT_VALID, 0.0F, 10.0F},
        {"equal to ProgMax passes", 0, -3.0F, 10.0F, kVolt, 0, -3.0F, 10.0F},
        {"above ProgMax", 0, -3.0F, 10.5F, kVolt, WARNING_AI_RANGE_ADJUSTED, -3.0F, 10.0F},
        {"below ProgMin, in mV", 0, -12000.0F, 1000.0F, kMilliVolt, WARNING_AI_RANGE_ADJUSTED, -10000.0F, 1000.0F},
        {"limits in mV, range in V", 4, -0.05F, 0.2F, kVolt, WARNING_AI_RANGE_ADJUSTED, -0.05F, 0.1F},
        {"no Unit", 3, -10.0F, 10.0F, kVolt, ERROR_AI_RANGE_NOT_VALID, -10.0F, 10.0F},
        {"a range of another quantity", 0, 0.0F, 20.0F, kMilliAmpere, ERROR_AI_RANGE_NOT_VALID, 0.0F, 20.0F},
        {"not listed, a limit missing", 5, 0.0F, 3.0F, kVolt, ERROR_AI_RANGE_NOT_VALID, 0.0F, 3.0F},
        {"listed, a limit missing", 5, -10.0F, 10.0F, kVolt, 0, -10.0F, 10.0F},
        {"listed 0..10", 6, 0.0F, 10.0F, kVolt, 0, 0.0F, 10.0F},
        {"listed -10..0", 6, -10000.0F, 0.0F, kMilliVolt, 0, -10000.0F, 0.0F},
        {"listed -2..10", 6, -2.0F, 10.0F, kVolt, 0, -2.0F, 10.0F},
        {"0..5 is not listed", 6, 0.0F, 5.0F, kVolt, WARNING_AI_RANGE_ADJUSTED, 0.0F, 1.0F},
    };
    for (const Case& c : cases) {
        tagBOARD_AI_CHANNEL_PROP record = logicalRange(c.lo, c.hi, c.unit);
        EXPECT_EQ(TestLogicalRange(bench.range(c.channel), record), c.result) << c.what;
        EXPECT_FLOAT_EQ(record.RangeMin, c.expectedLo) << c.what;
        EXPECT_FLOAT_EQ(record.RangeMax, c.expectedHi) << c.what;
        // The unit must stay as given, even when the bounds were clamped against limits in another
        // prefix.
        EXPECT_EQ(record.rangeunit, c.unit) << c.what;
    }
}

TEST_F(RangeChecks, ClampedValueKeepsItsOwnUnit)
{
    // Value 1 and unit 0 both differ from the expected result, so the call has to write the two of
    // them.
    Scalar out {1.0F, 0};
    EXPECT_EQ(ClampScalarToProgLimits(bench.range(4), {0.5F, static_cast<int32_t>(kVolt)}, out),
              WARNING_AI_RANGE_ADJUSTED);
    EXPECT_FLOAT_EQ(out.value, 0.1F);
    EXPECT_EQ(out.unit, static_cast<int32_t>(kVolt));
    EXPECT_EQ(ClampScalarToProgLimits(bench.range(4), {50.0F, static_cast<int32_t>(kMilliVolt)}, out), 0);
    EXPECT_EQ(out.value, 50.0F);
    // Without "Unit" the limits have no quantity to compare with, so even 1 V, a number inside
    // -10..10, is refused.
    EXPECT_EQ(ClampScalarToProgLimits(bench.range(3), {1.0F, static_cast<int32_t>(kVolt)}, out),
              ERROR_AI_RANGE_NOT_VALID);
}

TEST_F(RangeChecks, OutputOffsetNarrowsTheSmallerSide)
{
    OffsetLimits limits;
    limits.MaxOutputOffset = 50.0F;
    limits.MinOutputOffset = 1000.0F; // takes no part
    // The size of the offset in percent is the sum of the bounds over the span: 0..10 has 10 / 10
    // = 100 percent, above the limit of 50. The bound of larger magnitude stays and the other
    // moves outward until the limit holds: (10 - 3.333) / 13.333 = 50 percent.
    tagBOARD_AI_CHANNEL_PROP record = logicalRange(0.0F, 10.0F, kVolt);
    EXPECT_EQ(OutputOffsetCheck(limits, record), WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED);
    EXPECT_NEAR(record.RangeMin, -3.333333F, 1e-5);
    EXPECT_EQ(record.RangeMax, 10.0F);
    record = logicalRange(-4.0F, 10.0F, kVolt); // 43 percent
    EXPECT_EQ(OutputOffsetCheck(limits, record), 0);
    EXPECT_EQ(record.RangeMin, -4.0F);

    // Mirrored: now the lower bound stays and the upper one moves past zero.
    record = logicalRange(-10.0F, 0.0F, kVolt);
    EXPECT_EQ(OutputOffsetCheck(limits, record), WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED);
    EXPECT_NEAR(record.RangeMax, 3.333333F, 1e-5) << "the larger magnitude is below";

    // The percentage would divide by a span of zero, so such a range has to pass unchanged.
    record = logicalRange(5.0F, 5.0F, kVolt);
    EXPECT_EQ(OutputOffsetCheck(limits, record), 0) << "no span";
    // Comparisons with NaN are false, so no limit can be found exceeded.
    record = logicalRange(NAN, 5.0F, kVolt);
    EXPECT_EQ(OutputOffsetCheck(limits, record), 0) << "NaN changes nothing";
    EXPECT_EQ(record.RangeMax, 5.0F);
}

TEST_F(RangeChecks, InputOffsetIsClampedToItsPercentOfTheHalfSpan)
{
    OffsetLimits limits;
    limits.MinInputOffset = -20.0F;
    limits.MaxInputOffset = 20.0F;
    // The half-span of -10..10 V is 10 V, so 20 percent allows 2 V either way, and an offset of 3
    // V is cut to 2 V.
    const tagBOARD_AI_CHANNEL_PROP prop = logicalRange(-10.0F, 10.0F, kVolt);
    tagBOARD_AI_CHANNEL_PROP settings = prop;
    settings.inputoffset = 3.0F;
    EXPECT_EQ(InputOffsetCheck(limits, prop, settings), WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED);
    EXPECT_FLOAT_EQ(settings.inputoffset, 2.0F);

    // The offset is kept in the unprefixed unit whatever prefix the range has.
    settings.rangeunit = kMilliVolt;
    // -5 V is -50 percent and is cut at the lower limit, to -2 V. Had the half-span been read as
    // 10 mV, the result would be -0.002.
    settings.inputoffset = -5.0F;
    EXPECT_EQ(InputOffsetCheck(limits, prop, settings), WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED);
    EXPECT_FLOAT_EQ(settings.inputoffset, -2.0F);
    settings.inputoffset = 1.5F;
    EXPECT_EQ(InputOffsetCheck(limits, prop, settings), 0);
    EXPECT_FLOAT_EQ(settings.inputoffset, 1.5F);

    // kNotUsed marks an absent offset. Taken as a number it would lie far above 20 percent and be
    // clamped to 2, so it has to be recognised before the comparison.
    settings.inputoffset = kNotUsed;
    EXPECT_EQ(InputOffsetCheck(limits, prop, settings), 0);
    EXPECT_EQ(settings.inputoffset, kNotUsed);

    // The half-span comes back through the reference next to the percentage, here 0.5 / 10 = 5
    // percent. The upper bound is passed before the lower.
    float half = 0.0F;
    settings.inputoffset = 0.5F;
    EXPECT_FLOAT_EQ(InputOffsetPercent(kVolt, settings, half, 10.0F, -10.0F), 5.0F);
    EXPECT_FLOAT_EQ(half, 10.0F);
}

// The total is the output percentage plus the input percentage, and the output share is negative
// for a range lying above zero, so the two can cancel.
TEST_F(RangeChecks, TotalOffsetReportsButChangesNothing)
{
    OffsetLimits limits;
    limits.MinTotalOffset = -60.0F;
    limits.MaxTotalOffset = 60.0F;
    tagBOARD_AI_CHANNEL_PROP prop = logicalRange(0.0F, 10.0F, kVolt); // output -100 %
    tagBOARD_AI_CHANNEL_PROP settings = prop;
    // An unused input offset adds nothing, which leaves -100 percent, below the limit of -60.
    settings.inputoffset = kNotUsed;
    EXPECT_EQ(TotalOffsetCheck(limits, prop, settings), WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED)
        << "the output percentage alone";
    settings.inputoffset = 5.0F; // +100 % of the half-span
    EXPECT_EQ(TotalOffsetCheck(limits, prop, settings), 0);
    // 9 V over the half-span of 5 V is 180 percent; less the 100 of the output that is 80, above
    // the limit of 60.
    settings.inputoffset = 9.0F;
    EXPECT_EQ(TotalOffsetCheck(limits, prop, settings), WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED);
    EXPECT_EQ(settings.inputoffset, 9.0F);

    prop = logicalRange(4.0F, 4.0F, kVolt);
    settings.inputoffset = kNotUsed;
    EXPECT_EQ(TotalOffsetCheck(limits, prop, settings), 0) << "no span, no offset";
    // A percentage of a zero half-span is no usable number, and a NaN total fails both limit
    // comparisons, so the result is 0.
    settings.inputoffset = 1.0F;
    EXPECT_EQ(TotalOffsetCheck(limits, prop, settings), 0) << "NaN total";
}

TEST_F(RangeChecks, OffsetLimitsWriteBackOnlyTheRange)
{
    tagBOARD_AI_CHANNEL_PROP prop = logicalRange(0.0F, 10.0F, kVolt);
    // Starts with a different range, so finding -3.33..10 in settings afterwards shows that the
    // corrected range was taken over from prop.
    tagBOARD_AI_CHANNEL_PROP settings = logicalRange(-1.0F, 1.0F, kVolt);
    settings.inputoffset = 0.0F;
    EXPECT_EQ(TestOffsetLimits(bench.range(1), prop, settings), WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED);
    EXPECT_NEAR(prop.RangeMin, -3.333333F, 1e-5);
    EXPECT_NEAR(settings.RangeMin, -3.333333F, 1e-5);
    EXPECT_EQ(settings.RangeMax, 10.0F);

    prop = logicalRange(-10.0F, 10.0F, kVolt);
    settings = prop;
    settings.inputoffset = 4.0F; // 40 %: clamped in the working copy only
    EXPECT_EQ(TestOffsetLimits(bench.range(1), prop, settings), WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED);
    // The excess shows in the result code alone; the offset in settings stays what the caller
    // stored.
    EXPECT_EQ(settings.inputoffset, 4.0F);

    EXPECT_EQ(TestOffsetLimits(bench.range(3), prop, settings), ERROR_AI_RANGE_NOT_VALID);
    // The limits of channel 1 are in V, so a range in mA cannot be measured against them.
    prop.rangeunit = kMilliAmpere;
    EXPECT_EQ(TestOffsetLimits(bench.range(1), prop, settings), ERROR_AI_RANGE_NOT_VALID) << "key not valid";
}

TEST_F(RangeChecks, AmplifierBoundOfLargerMagnitudeIsClamped)
{
    struct Case {
        const char* what;
        float rangeMax; // of AiChnProp: selects the element
        float hwMin, hwMax;
        int result;
        float expectedMin, expectedMax;
    };
    // The element matching the logical range supplies the limits, and the property fills in what
    // it lacks: -2..2 V finds 2000 mV, while -10..10 V finds an element without its own and gets
    // 10 V. Then the larger side is judged: -4..12 becomes -4..10, and -0.5..0.25 becomes -1..0.25
    // because 0.5 is under the 1 V minimum. A symmetric range has both sides cut.
    const Case cases[] = {
        {"symmetric, above the property's 10 V", 10.0F, -20.0F, 20.0F, WARNING_AI_RANGE_ADJUSTED, -10.0F, 10.0F},
        {"the element's 2000 mV wins", 2.0F, -3.0F, 3.0F, WARNING_AI_RANGE_ADJUSTED, -2.0F, 2.0F},
        {"asymmetric: only the larger side", 10.0F, -4.0F, 12.0F, WARNING_AI_RANGE_ADJUSTED, -4.0F, 10.0F},
        {"below AmplRangeMin", 10.0F, -0.5F, 0.25F, WARNING_AI_RANGE_ADJUSTED, -1.0F, 0.25F},
        {"inside", 10.0F, -5.0F, 5.0F, 0, -5.0F, 5.0F},
    };
    for (const Case& c : cases) {
        const tagBOARD_AI_CHANNEL_PROP prop = logicalRange(-c.rangeMax, c.rangeMax, kVolt);
        tagBOARD_AI_CHANNEL_PROP settings;
        settings.HWRangeMin = c.hwMin;
        settings.HWRangeMax = c.hwMax;
        EXPECT_EQ(TestAmplifierLimits(bench.range(2), prop, settings), c.result) << c.what;
        EXPECT_FLOAT_EQ(settings.HWRangeMin, c.expectedMin) << c.what;
        EXPECT_FLOAT_EQ(settings.HWRangeMax, c.expectedMax) << c.what;
    }
    // One record serves both calls: the error must leave it untouched, and without amplifier
    // limits 20 V must pass as it is.
    tagBOARD_AI_CHANNEL_PROP settings;
    settings.HWRangeMin = -20.0F;
    settings.HWRangeMax = 20.0F;
    EXPECT_EQ(TestAmplifierLimits(bench.range(3), logicalRange(-1.0F, 1.0F, kVolt), settings),
              ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(TestAmplifierLimits(bench.range(0), logicalRange(-1.0F, 1.0F, kVolt), settings), 0)
        << "no amplifier limits: the largest float";
    EXPECT_EQ(settings.HWRangeMax, 20.0F);
}

TEST(GetSNXInputRange, FixedRangesOfTheAdapterTypes)
{
    struct Row {
        uint32_t type;
        float minimum, maximum;
        int32_t unit;
    };
    // The units are V, Ohm and pC, the same codes as kVolt, kOhm and kPicoCoulomb. Ten types give
    // nine different ranges, since 5 and 44 share -10..10 V.
    const Row rows[] = {{5, -10.0F, 10.0F, 0x10000},       {44, -10.0F, 10.0F, 0x10000},
                        {10, -200.0F, 200.0F, 0x10000},    {11, 0.0F, 6000.0F, 0x30000},
                        {12, 0.0F, 4000.0F, 0x30000},      {16, -50000.0F, 50000.0F, 0xB100C},
                        {42, -100000.0F, 100000.0F, 0xB100C}, {27, -5.0F, 5.0F, 0x10000},
                        {41, -5000.0F, 5000.0F, 0xB100C},  {43, -1000.0F, 1000.0F, 0x10000}};
    for (const Row& row : rows) {
        Scalar lo;
        Scalar hi;
        ASSERT_TRUE(getSNXInputRange(lo, hi, row.type)) << row.type;
        EXPECT_EQ(lo.value, row.minimum) << row.type;
        EXPECT_EQ(hi.value, row.maximum) << row.type;
        EXPECT_EQ(lo.unit, row.unit) << row.type;
        EXPECT_EQ(hi.unit, row.unit) << row.type;
    }
    // Sweeps the numbers 0 to 99, so a type in that span that gains or loses its range changes the
    // count and this test has to follow.
    int types = 0;
    for (uint32_t type = 0; type < 100; ++type) {
        // Seeded so that an unknown type can be seen to leave the outputs alone; a caller must
        // look at the return value before using them.
        Scalar lo {7.0F, 1};
        Scalar hi {7.0F, 1};
        if (getSNXInputRange(lo, hi, type))
            ++types;
        else
            EXPECT_EQ(lo.value, 7.0F) << "nothing written for " << type;
    }
    EXPECT_EQ(types, 18) << "the types of the nine rows";
    EXPECT_EQ(snxInputRangeRowCount(), 9U);
    Scalar lo;
    Scalar hi;
    // Type 17 lies between known types yet has no fixed range, so false can occur inside the
    // number range too.
    EXPECT_FALSE(getSNXInputRange(lo, hi, 17));
}

} // namespace range_checks_test
