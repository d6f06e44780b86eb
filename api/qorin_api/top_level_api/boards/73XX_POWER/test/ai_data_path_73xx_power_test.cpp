/*
 * Checks the sample-timing arithmetic of the power channels, with plain values in and out and no
 * board set up. Tables of inputs drive the conversion divider and the aligned delay. The filter
 * group delay, one of the inputs of the aligned delay, is checked at fixed points and then against
 * a data file of reference values.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/ai_data_path_73xx_power.h"

#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

namespace power_data_path_test {

using paramupdateai::calcConvertDivider;
using paramupdateai::calculateAlignedDelay;
using paramupdateai::SampleDelayInputs;
using paramupdateai::UNIT_NS;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// With an oversampling of one the ADC clock is divided by the ADC maximum: 4 MHz over 1 MHz gives
// 4. Otherwise the board rate counts and the clock is ignored, so a clock of 0 still gives 1 in
// the first row.
TEST(CalcConvertDivider, BoardRateOrAdcClockAgainstTheAdcMaximum)
{
    const struct {
        bool oversamplingIsOne;
        double boardRate;
        double adcClock;
        int32_t expected;
    } cases[] = {
        {false, 200000, 0, 1},
        {true, 0, 10000000, 10}, // m = 2, q = 5
        {true, 0, 9000000, 10},  // 9 / 2 is not whole
        {true, 0, 4000000, 4},
        // A clock that is not a positive number gives no divider.
        {true, 200000, 0, 0},
        {true, 200000, -1, 0},
        {true, 200000, kNaN, 0},
        {true, 200000, kInf, 0},
        {false, kInf, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calcConvertDivider(c.oversamplingIsOne, true, c.boardRate, 1000000, c.adcClock), c.expected)
            << c.oversamplingIsOne << " " << c.boardRate << " " << c.adcClock;
    // The same 9 MHz clock gives 10 in the table, where the second argument is true.
    EXPECT_EQ(calcConvertDivider(true, false, 0, 1000000, 9000000), 9) << "no 5 MHz step check";
    EXPECT_EQ(calcConvertDivider(false, true, 200000, 0, 0), 0) << "an ADC maximum of 0";
}

// Times in ns at 10 MHz (100 ns a period) unless said.
TEST(CalculateAlignedDelay, TwentyMicrosecondsLessTheChannelsOwnDelays)
{
    // A default Scalar stands for no requested compensation.
    const Scalar unset {};
    const Scalar us5 {5.0F, 0x00071006};
    // The adjusted delay is 20000 ns less the channel's own delays plus the request, and does not
    // go below 0. The sample count is that delay in clock periods, limited to 255. Ten
    // microseconds ask for 30000 ns or 300 periods; 255 periods are 25500 ns, so 5500 ns of the
    // request take effect. A request of -30000 ns can take away no more than the 20000 ns there
    // are.
    const struct {
        const char* what;
        SampleDelayInputs in;
        float adjusted;
        int samples;
        float effective;
    } cases[] = {
        {"power channel, low-pass in use", {0, 0, false, 1, 0, unset, 1e7}, 20000, 200, 0},
        {"power channel, low-pass out of use", {0, 0, false, 1, -200, unset, 1e7}, 20200, 202, 0},
        {"5 us requested", {0, 0, false, 1, 0, us5, 1e7}, 25000, 250, 5000},
        {"10 us saturates", {0, 0, false, 1, 0, {10.0F, 0x00071006}, 1e7}, 30000, 255, 5500},
        {"a larger negative request", {0, 0, false, 1, 0, {-30000.0F, UNIT_NS}, 1e7}, 0, 0, -20000},
        {"Bessel 4 at 10 kHz", {0, 33630, false, 1, 0, unset, 1e7}, 0, 0, 0},
        {"set-up error", {0, 20000, false, 1, 0, unset, 1e7}, 0, 0, 0},
        {"sub-module phase 1 us", {1000, 0, false, 1, 0, unset, 1e7}, 19000, 190, 0},
        {"with 500 ns", {1000, 0, false, 1, 0, {500.0F, UNIT_NS}, 1e7}, 19500, 195, 500},
        {"with -30 us", {1000, 0, false, 1, 0, {-30000.0F, UNIT_NS}, 1e7}, 0, 0, -19000},
        {"400 periods at 20 MHz", {0, 0, false, 1, 0, unset, 2e7}, 20000, 255, 0},
        {"zero padding terms cancel", {1000, 0, true, 4, 0, unset, 1e7}, 19000, 190, 0},
        {"phase beyond the reference ignores the request", {25000, 0, false, 1, 0, us5, 1e7}, 0, 0, 0},
        {"a request of another kind counts as none", {0, 0, false, 1, 0, {1.0F, 0x10000}, 1e7}, 20000, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const paramupdateai::SampleDelayResult r = calculateAlignedDelay(c.in);
        EXPECT_FLOAT_EQ(r.adjustedDelay.value, c.adjusted);
        EXPECT_EQ(r.adjustedDelay.unit, UNIT_NS);
        EXPECT_EQ(r.delaySamples, c.samples);
        EXPECT_NEAR(r.effectiveCompensation.value, c.effective, 0.01);
        EXPECT_EQ(r.effectiveCompensation.unit, UNIT_NS);
    }
}

TEST(CalculateAlignedDelay, WithoutAPositiveClockNoPeriodsAndNoCompensation)
{
    // NaN and infinity are in the list because a plain test for a rate of 0 or less would let both
    // through.
    for (const double rate : {0.0, -1.0, kNaN, kInf}) {
        // The request itself is valid, so the invalid results below come from the rate.
        const auto r = calculateAlignedDelay({0, 0, true, 4, 0, {5.0F, UNIT_NS}, rate});
        EXPECT_EQ(r.delaySamples, 0) << rate;
        EXPECT_FALSE(r.effectiveCompensation.isValid()) << rate;
        EXPECT_FALSE(r.adjustedDelay.isValid()) << rate;
    }
}

// The delay is inversely proportional to the cut-off frequency. For Bessel order 4 at 10 kHz it is
// 1e5 * 3363 / 10000 = 33630 ns, the value used in the delay table above. A filter type without a
// table counts as no delay.
TEST(IirGroupDelayNs, BesselAndButterworthOnly)
{
    IIRFilterSetup setup;
    setup.order = 4;
    setup.freq.f_low = 10000.0;
    setup.type = 0;
    EXPECT_DOUBLE_EQ(paramupdateai::iirGroupDelayNs(setup), 1e5 * 3363 / 10000);
    setup.type = 1;
    EXPECT_DOUBLE_EQ(paramupdateai::iirGroupDelayNs(setup), 1e5 * 4158 / 10000);
    setup.type = 2;
    EXPECT_EQ(paramupdateai::iirGroupDelayNs(setup), 0.0);
}

} // namespace power_data_path_test

namespace power_data_path_test {

// The delay compensation's tables against the DC group delays of the analog prototypes
// (test/data/filter_group_delays.py): within 0.25 % for every even order.
TEST(IirGroupDelayNs, TablesAgreeWithTheAnalogPrototypes)
{
    std::ifstream golden(std::string(QN_POWER_TEST_DATA) + "/filter_group_delays.txt");
    ASSERT_TRUE(golden.is_open());
    std::string kind;
    int order = 0;
    double expected = 0.0;
    int rows = 0;
    // Reading stops at the end of the file or at the first row that does not parse.
    while (golden >> kind >> order >> expected) {
        SCOPED_TRACE(kind + " " + std::to_string(order));
        IIRFilterSetup setup;
        setup.type = kind == "bessel" ? 0 : 1;
        setup.order = static_cast<uint32_t>(order);
        // At a cut-off of 1 the result divided by 1e5 is the table entry itself.
        setup.freq.f_low = 1.0;
        EXPECT_NEAR(paramupdateai::iirGroupDelayNs(setup) / 1e5, expected, expected * 0.0025);
        ++rows;
    }
    // Without the count, an empty file or one that stops parsing halfway would pass.
    EXPECT_EQ(rows, 14);
}

} // namespace power_data_path_test
