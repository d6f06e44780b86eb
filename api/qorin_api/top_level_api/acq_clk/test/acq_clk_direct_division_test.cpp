/*
 * Checks the clock path that divides a fixed base clock down to the wanted rate, and the path
 * without a clock. The parameter test proves the arithmetic with exact integers; the update tests
 * put a rate into the board record, run the path and read back which BAR 1 registers were written,
 * in what order and with what values. Rates the base clock cannot reach and failed writes must end
 * in an error code.
 */
#include "qorin_api/top_level_api/acq_clk/acq_clk_direct_division.h"

#include "qorin_api/testing/fake_acq_rate_services.h"
#include "qorin_api/top_level_api/acq_clk/test/acq_clk_test_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace acq_clk_direct_division_test {

using namespace acq_clk;
using acq_clk_test::ClockPathBoard;
using u32s = std::vector<uint32_t>;

namespace {

// Also what getBaseClock falls back to when the BaseClock attribute is not a plain number or the
// board has no properties.
constexpr uint32_t kBase = 200000000;

class AcqClkDirectDivision_Test : public ::testing::Test, public ClockPathBoard {
protected:
    void setBaseClock(const char* text)
    {
        *(*tree->groups["AcqProp"].getProperties()["SampleRate"]).getAttributes()["BaseClock"] = ValueVariant(text);
    }

    qn_testing::FakeAcqRateServices rates;
    AcqClkPathDirectDivision path {0};
};

TEST_F(AcqClkDirectDivision_Test, SplitsTheBaseClockIntoDividerAndSpreadCorrection)
{
    struct Case {
        float wanted;
        PathParameters expected;
    };
    // Worked through for 44100: 200000000 / 44100 is 4535 with 6500 left over, and 6500/44100
    // reduces to 65/441. The 65 corrections are spread over 441 steps as 441 = 65 * 6 + 51, which
    // gives period 6, count 65 and rest 51.
    const Case cases[] = {
        {1000000.0F, {kBase, 200, 0, 0, 0, 1}},
        {3000000.0F, {kBase, 66, 1, 2, 1, 1}},
        {44100.0F, {kBase, 4535, 6, 65, 51, 1}},
        {2560000.0F, {kBase, 78, 8, 1, 0, 1}},
        {3333.3F, {kBase, 60006, 1666, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const PathParameters p = path.calculatePathParameters(false, c.wanted);
        EXPECT_EQ(p, c.expected);

        // Exact integers: N = B / (q + R / P) with the pattern length P = R * period + rest.
        const auto n = static_cast<uint64_t>(c.wanted);
        // A count of 0 means an even division and a pattern of one step. For 3333.3 the rate is
        // cut to 3333 and the pattern is 2 * 1666 + 1 = 3333.
        const uint64_t pattern = p.fractionCount == 0 ? 1 : uint64_t {p.fractionCount} * p.fractionPeriod + p.fractionRest;
        EXPECT_EQ(pattern, p.fractionCount == 0 ? 1 : n / std::gcd(n, uint64_t {kBase} % n));
        EXPECT_EQ(uint64_t {kBase} * pattern, n * (uint64_t {p.divider} * pattern + p.fractionCount));
        EXPECT_EQ(reachedRate(p), n);

        double reached = 0.0;
        EXPECT_EQ(path.calculateSamplingRate(&reached, c.wanted), 0);
        EXPECT_EQ(reached, static_cast<double>(n));
    }
}

TEST_F(AcqClkDirectDivision_Test, UpdateWritesDividerRegistersThenSkipper)
{
    // 200 MHz / 3 MHz is 66 and 2/3: 0x68 takes the divider less one, 65, and 0x70 the two
    // corrections. The skipper register gets 0x100000 first, then the skip count, 0 at factor 1.
    record().m_sample_rates[0].rate = 3000000.0F;
    EXPECT_EQ(path.updateClockPath(), 0);
    EXPECT_EQ(writtenOffsets(), (u32s {0x68, 0x6C, 0x70, 0x74, 0x144, 0x144}));
    EXPECT_EQ(registers.value(1, 0x68), 65u);
    EXPECT_EQ(registers.value(1, 0x6C), 1u);
    EXPECT_EQ(registers.value(1, 0x70), 2u);
    EXPECT_EQ(registers.value(1, 0x74), 1u);
    EXPECT_EQ(writesTo(0x144), (u32s {0x100000, 0}));
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {2}));
    EXPECT_EQ(board().getAnalogRate(0), 3000000.0);
    EXPECT_TRUE(writesTo(0xF8).empty()); // not an analog-output board
}

TEST_F(AcqClkDirectDivision_Test, OversamplingRunsTheDividerAtTheAdcRateAndSetsTheSkipper)
{
    // 250 kHz * 4 is an ADC rate of 1 MHz, so the divider is 200 and its register holds 199, while
    // the skipper holds factor - 1 = 3.
    rates.factor = 4;
    record().m_sample_rates[0].rate = 250000.0F;
    EXPECT_EQ(path.updateClockPath(0), 0);
    EXPECT_EQ(registers.value(1, 0x68), 199u); // 1 MHz ADC rate
    EXPECT_EQ(writesTo(0x144), (u32s {0x100000, 3}));
    EXPECT_EQ(record().m_sample_rates[0].factor, 4u);
    EXPECT_EQ(board().getAnalogRate(0), 1000000.0); // the ADC rate

    rates.oversamplingResult = -1; // a warning: the rate it set still counts
    rates.factor = 1;
    registers.clearLog();
    EXPECT_EQ(path.updateClockPath(0), 0);
    EXPECT_EQ(registers.value(1, 0x68), 799u);
    EXPECT_EQ(writesTo(0x144), (u32s {0x100000, 0}));
}

TEST_F(AcqClkDirectDivision_Test, OutputStreamSetsOnlyItsSkipper)
{
    // 2 * 500 kHz gives the 1 MHz analog rate. The write list is compared whole, since that shows
    // the divider registers 0x68 to 0x74 stay untouched.
    rates.factor = 2;
    record().m_sample_rates[1].rate = 500000.0F;
    EXPECT_EQ(path.updateOutClockPath(1), 0);
    EXPECT_EQ(writtenOffsets(), (u32s {0xF8, 0xF8}));
    EXPECT_EQ(writesTo(0xF8), (u32s {0x100000, 1}));
    EXPECT_EQ(record().m_sample_rates[1].factor, 2u);
    EXPECT_EQ(board().getAnalogRate(1), 1000000.0);
}

TEST_F(AcqClkDirectDivision_Test, BaseClockAttribute)
{
    setBaseClock("100000000");
    EXPECT_EQ(AcqClkPathDirectDivision::getBaseClock(0), 100000000u);
    record().m_sample_rates[0].rate = 1000000.0F;
    EXPECT_EQ(path.updateClockPath(), 0);
    EXPECT_EQ(registers.value(1, 0x68), 99u);

    setBaseClock("100000000 Hz");
    EXPECT_EQ(AcqClkPathDirectDivision::getBaseClock(0), kBase);
    board().setProperties(nullptr);
    EXPECT_EQ(AcqClkPathDirectDivision::getBaseClock(0), kBase);
}

// The division needs 1 <= N <= B; the rest is refused before any register changes.
TEST_F(AcqClkDirectDivision_Test, RatesTheBaseClockCannotDivideToAreRefused)
{
    // NaN is in the list because it fails every ordered comparison, so a check written as N < 1 or
    // N > B would let it through. The -1.0 below shows that a refusal leaves the caller's value
    // alone.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float wanted : {0.0F, 0.5F, -100.0F, 3.0e8F, nan, inf}) {
        SCOPED_TRACE(wanted);
        double reached = -1.0;
        EXPECT_EQ(path.calculateSamplingRate(&reached, wanted), ERR_INTERNAL_ERROR);
        EXPECT_EQ(reached, -1.0);
        record().m_sample_rates[0].rate = wanted;
        EXPECT_EQ(path.updateClockPath(), ERR_INTERNAL_ERROR);
        record().m_sample_rates[1].rate = wanted;
        EXPECT_EQ(path.updateOutClockPath(1), ERR_INTERNAL_ERROR);
    }
    // An oversampling error gives the all-zero parameters, refused the same way.
    rates.oversamplingResult = 190212;
    record().m_sample_rates[0].rate = 1000.0F;
    EXPECT_EQ(path.calculatePathParameters(true, 1000.0F), PathParameters {});
    EXPECT_EQ(path.updateClockPath(), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(registers.writes().empty());
}

TEST_F(AcqClkDirectDivision_Test, AFailedWriteEndsTheUpdate)
{
    record().m_sample_rates[0].rate = 44100.0F;
    // 0x70 is the third of four divider registers, so two writes are logged, 0x74 and the skipper
    // are never reached, and the refused write itself leaves no entry.
    registers.failWrites(1, 0x70);
    EXPECT_EQ(path.updateClockPath(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writtenOffsets(), (u32s {0x68, 0x6C}));
}

TEST(AcqClkNoClock, ReportsTheWantedRateAndWritesNothing)
{
    ClockPathBoard fixture;
    AcqClkPathNoClock path(0);
    double reached = 0.0;
    EXPECT_EQ(path.calculateSamplingRate(&reached, 3333.3F), 0);
    // Unlike the division path, the fraction is kept: 3333.3F comes back as it went in, not as
    // 3333.
    EXPECT_EQ(reached, static_cast<double>(3333.3F));
    EXPECT_EQ(path.updateClockPath(), 0);
    EXPECT_TRUE(fixture.registers.writes().empty());
}

} // namespace

} // namespace acq_clk_direct_division_test
