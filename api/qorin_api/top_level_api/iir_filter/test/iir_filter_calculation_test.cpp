/*
 * Checks the filter design against reference sections and magnitudes, and its edge cases against
 * hand-set values. Most tests go through design, which calls calculatefilterparams on fresh
 * containers; those on clearing, appending and refusal call it directly with containers filled
 * beforehand, to see what is replaced and what is left alone. cascadeMagnitude rebuilds the
 * frequency response from the returned stages and gains, so it tests them as a whole. The last
 * test carries a design on into poles2stagefactors.
 */
#include "qorin_api/top_level_api/iir_filter/iir_filter_calculation.h"

#include "qorin_api/top_level_api/iir_filter/iir_bessel_poles.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace iir_filter_calculation_test {

// Declared ahead of the include below, whose table is made of this type.
struct GoldenIIRDesign {
    const char* name;
    uint32_t type;
    uint32_t characteristic;
    int order;
    double fc;
    double fs;
    std::vector<std::array<double, 3>> sections; // a1, a2, gain
    std::vector<double> magnitudes;              // at kGoldenIIRFrequencies
};

#include "data/iir_golden.inc"

// The result starts at -1 so that a design that was never run doesn't pass for ERR_NONE.
struct Design {
    int result = -1;
    std::vector<IIRStage> stages;
    std::vector<double> gains;
    IIRNumerator numerator {0.0, 0.0, 0.0};
};

Design design(uint32_t type, uint32_t characteristic, int order, double fc, double fs)
{
    Design d;
    d.result = calculatefilterparams(type, characteristic, order, {fc, 0.0}, d.stages, d.numerator, fs, d.gains);
    return d;
}

// |H| of the cascade the hardware runs: each stage's gain, its denominator and the numerator
// the gain was computed for, (1 +- z^-1) for the first-order stage, (1 +- z^-1)^2 for the others.
double cascadeMagnitude(const Design& d, uint32_t characteristic, double f, double fs)
{
    // z^-1 on the unit circle: 1 at 0 Hz and -1 at half the sampling rate. These are the two
    // points where the low-pass and the high-pass gain are normalised to 1.
    const std::complex<double> zInverse = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
    const double sign = characteristic == kIIRLowPass ? 1.0 : -1.0;
    double magnitude = 1.0;
    for (size_t i = 0; i < d.stages.size(); ++i) {
        const IIRStage& s = d.stages[i];
        const std::complex<double> zero = 1.0 + sign * zInverse;
        // a2 is exactly 0 for a first-order stage because the design stores the literal, so the
        // comparison needs no tolerance.
        const std::complex<double> numerator = s.a2 == 0.0 ? zero : zero * zero;
        magnitude *= d.gains[i] * std::abs(numerator / (s.a0 + s.a1 * zInverse + s.a2 * zInverse * zInverse));
    }
    return magnitude;
}

TEST(IIRBesselPoles, TableLayout)
{
    // The sum of ceil(N / 2) over the orders 1 to 10: 1 + 1 + 2 + 2 + 3 + 3 + 4 + 4 + 5 + 5.
    ASSERT_EQ(kIIRBesselPoles.size(), 30u);
    // Order N starts at (N * N) >> 2 with ceil(N / 2) entries, the real pole first for odd N.
    uint32_t next = 0;
    for (uint32_t order = 1; order <= 10; ++order) {
        SCOPED_TRACE(order);
        // next adds up the entries of the lower orders, which shows that the closed formula leaves
        // neither gap nor overlap: order 5 starts at 25 >> 2 = 6 = 1 + 1 + 2 + 2.
        EXPECT_EQ((order * order) >> 2, next);
        EXPECT_EQ(kIIRBesselPoles[next].im == 0.0, order % 2 == 1);
        for (uint32_t i = next; i < next + (order + 1) / 2; ++i)
            EXPECT_LT(kIIRBesselPoles[i].re, 0.0);
        next += (order + 1) / 2;
    }
    EXPECT_EQ(next, 30u);
    EXPECT_EQ(kIIRBesselPoles[0].re, -1.0);
    // Entry 7 is the first pair of order 5, entry 20 the real pole of order 9 and entry 29 the
    // last pair of order 10.
    EXPECT_EQ(kIIRBesselPoles[7].re, -1.38087732586);
    EXPECT_EQ(kIIRBesselPoles[7].im, 0.717909587627);
    EXPECT_EQ(kIIRBesselPoles[20].re, -1.85660050123);
    EXPECT_EQ(kIIRBesselPoles[29].im, 2.29260483098);
}

TEST(IIRDesign, SectionsOfTheReferenceDesigns)
{
    // As the reference printed them (10 digits), section order included.
    const struct {
        uint32_t type;
        uint32_t characteristic;
        int order;
        double fc;
        std::vector<std::array<double, 3>> sections; // a1, a2, gain (NaN: not printed)
    } printed[] = {
        {kIIRButterworth, kIIRLowPass, 2, 1000.0, {{-1.1429805025, 0.4128015981, 0.0674552739}}},
        {kIIRButterworth, kIIRLowPass, 5, 1000.0,
         {{-0.5095254495, 0.0, 0.2452372753}, {-1.0965794656, 0.3554467622, 0.0647168242},
          {-1.3693171947, 0.6925691354, 0.0808129852}}},
        {kIIRBessel, kIIRLowPass, 4, 1000.0, {{-0.7445061209, 0.1545931334, NAN}, {-0.7596972106, 0.3256696599, NAN}}},
        {kIIRButterworth, kIIRHighPass, 2, 100.0, {{-1.9111970674, 0.9149758348, 0.9565432256}}},
    };
    for (const auto& p : printed) {
        SCOPED_TRACE(std::to_string(p.type) + " order " + std::to_string(p.order));
        const Design d = design(p.type, p.characteristic, p.order, p.fc, 10000.0);
        ASSERT_EQ(d.result, ERR_NONE);
        ASSERT_EQ(d.stages.size(), p.sections.size());
        for (size_t i = 0; i < d.stages.size(); ++i) {
            EXPECT_EQ(d.stages[i].a0, 1.0);
            // 5e-11 is half a unit in the tenth decimal, the most that rounding the printed value
            // can account for.
            EXPECT_NEAR(d.stages[i].a1, p.sections[i][0], 5e-11) << i;
            EXPECT_NEAR(d.stages[i].a2, p.sections[i][1], 5e-11) << i;
            if (!std::isnan(p.sections[i][2])) {
                EXPECT_NEAR(d.gains[i], p.sections[i][2], 5e-11) << i;
            }
        }
    }
}

TEST(IIRDesign, CascadeMagnitudeOfTheReferenceDesigns)
{
    for (const GoldenIIRDesign& golden : kGoldenIIRDesigns) {
        SCOPED_TRACE(golden.name);
        const Design d = design(golden.type, golden.characteristic, golden.order, golden.fc, golden.fs);
        ASSERT_EQ(d.result, ERR_NONE);
        ASSERT_EQ(d.stages.size(), golden.sections.size());
        // The Bessel poles carry 12 digits; those of order 10 are up to 1e-10 off in the last
        // ones, which moves its coefficients by some 3e-11.
        const double tolerance = golden.type == kIIRBessel && golden.order == 10 ? 1e-10 : 1e-11;
        for (size_t i = 0; i < d.stages.size(); ++i) {
            EXPECT_NEAR(d.stages[i].a1, golden.sections[i][0], tolerance) << i;
            EXPECT_NEAR(d.stages[i].a2, golden.sections[i][1], tolerance) << i;
            EXPECT_NEAR(d.gains[i], golden.sections[i][2], tolerance) << i;
        }
        // magnitudes runs parallel to kGoldenIIRFrequencies. Going through the whole cascade also
        // shows a gain that doesn't belong to its stage.
        for (size_t i = 0; i < std::size(kGoldenIIRFrequencies); ++i) {
            EXPECT_NEAR(cascadeMagnitude(d, golden.characteristic, kGoldenIIRFrequencies[i], golden.fs),
                        golden.magnitudes[i], 1e-11)
                << kGoldenIIRFrequencies[i] << " Hz";
        }
    }
}

TEST(IIRDesign, NumeratorAndStageShapes)
{
    const Design low = design(kIIRButterworth, kIIRLowPass, 3, 500.0, 8000.0);
    EXPECT_EQ(low.numerator.b0, 1.0);
    EXPECT_EQ(low.numerator.b1, 2.0);
    EXPECT_EQ(low.numerator.b2, 1.0);
    ASSERT_EQ(low.stages.size(), 2u);
    EXPECT_EQ(low.stages[0].a2, 0.0) << "odd order: the first-order stage first";
    // Both sides are squared pole magnitudes: the first-order stage has a1 = -z, and a pair has a2
    // = |z|^2. The design counts on this order when it takes the first sorted pole as the real
    // one.
    EXPECT_LT(low.stages[0].a1 * low.stages[0].a1, low.stages[1].a2) << "the real pole is the smallest";
    const Design high = design(kIIRBessel, kIIRHighPass, 6, 500.0, 8000.0);
    EXPECT_EQ(high.numerator.b1, -2.0);
    ASSERT_EQ(high.stages.size(), 3u);
    // a2 is the squared magnitude of the pair, so comparing it checks the sort.
    for (size_t i = 1; i < high.stages.size(); ++i)
        EXPECT_LT(high.stages[i - 1].a2, high.stages[i].a2) << "rising pole magnitude";

    // Order 1 Bessel: the pole -1 scaled, one first-order stage normalised as (1 + z^-1) / D.
    const Design first = design(kIIRBessel, kIIRLowPass, 1, 1000.0, 10000.0);
    ASSERT_EQ(first.stages.size(), 1u);
    // The pre-warped cut-off for 1000 Hz at 10000 Hz, about 0.6498.
    const double h = std::tan(0.1 * std::numbers::pi) * 2.0;
    // The pole s = -h maps to z = (2 - h) / (2 + h), about 0.5095, and a1 is its negative.
    EXPECT_NEAR(first.stages[0].a1, -(2.0 - h) / (2.0 + h), 1e-15);
    EXPECT_EQ(first.stages[0].a2, 0.0);
    // At z = 1 the numerator 1 + z^-1 is 2 and the denominator 1 + a1, so the gain is about 0.245.
    EXPECT_DOUBLE_EQ(first.gains[0], 1.0 / std::abs(2.0 / (first.stages[0].a1 + 1.0)));
}

TEST(IIRDesign, NoStageForOrderZeroOrAnUnknownType)
{
    // Type 7 is none of the known ones: it is no error but yields no poles.
    for (const auto& [type, order] : {std::pair {kIIRButterworth, 0}, std::pair {kIIRBessel, 0}, std::pair {7u, 4}}) {
        SCOPED_TRACE(type);
        Design d;
        // Filled beforehand, so that the empty list below proves the call cleared it.
        d.stages.assign(2, {1.0, 0.5, 0.5});
        d.result =
            calculatefilterparams(type, kIIRHighPass, order, {100.0, 0.0}, d.stages, d.numerator, 1000.0, d.gains);
        EXPECT_EQ(d.result, ERR_NONE);
        EXPECT_TRUE(d.stages.empty());
        EXPECT_TRUE(d.gains.empty());
        EXPECT_EQ(d.numerator.b1, -2.0) << "the numerator is written";
        std::vector<IIRStageFactors> factors;
        EXPECT_EQ(poles2stagefactors(d.stages, d.gains, factors, 3, d.numerator), ERR_NONE);
        // Without stages the NaN-free pass-through values appear in all three slots, whatever the
        // numerator says.
        EXPECT_EQ(factors, std::vector<IIRStageFactors>(3, {1.0, 0.0, 0.0, 0.0}));
    }
}

TEST(IIRDesign, RefusedDesignsLeaveNoStage)
{
    const struct {
        uint32_t type;
        // The orders 11 and kIIRMaxOrder + 1 lie just past their limits; the Chebyshev case has a
        // valid order, so its type alone is refused.
        int order;
    } cases[] = {{kIIRChebyshev, 2}, {kIIRBessel, 11}, {kIIRBessel, -1}, {kIIRButterworth, -2},
                 {kIIRButterworth, kIIRMaxOrder + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " order " + std::to_string(c.order));
        Design d;
        // Recognisable contents tell the two behaviours apart: the stages are emptied even on
        // refusal, while gains and numerator must keep these values.
        d.stages.assign(1, {1.0, 0.5, 0.5});
        d.gains = {0.25};
        d.numerator = {3.0, 3.0, 3.0};
        EXPECT_EQ(calculatefilterparams(c.type, kIIRLowPass, c.order, {100.0, 0.0}, d.stages, d.numerator, 1000.0,
                                        d.gains),
                  ERR_INTERNAL_ERROR);
        EXPECT_TRUE(d.stages.empty());
        EXPECT_EQ(d.gains, std::vector<double> {0.25});
        EXPECT_EQ(d.numerator.b0, 3.0);
    }
    // Both limits are inclusive: the highest orders still design, and Bessel order 10 gives five
    // pairs.
    EXPECT_EQ(design(kIIRButterworth, kIIRLowPass, kIIRMaxOrder, 100.0, 1000.0).result, ERR_NONE);
    EXPECT_EQ(design(kIIRBessel, kIIRLowPass, 10, 100.0, 1000.0).stages.size(), 5u);
}

TEST(IIRDesign, GainsAreAppended)
{
    Design d;
    d.gains = {7.0};
    d.stages.assign(4, {1.0, 0.0, 0.0});
    ASSERT_EQ(calculatefilterparams(kIIRButterworth, kIIRLowPass, 4, {1000.0, 0.0}, d.stages, d.numerator, 10000.0,
                                    d.gains),
              ERR_NONE);
    EXPECT_EQ(d.stages.size(), 2u) << "the stages are replaced";
    // The gain already there plus one for each of the two stages of order 4.
    ASSERT_EQ(d.gains.size(), 3u);
    EXPECT_EQ(d.gains[0], 7.0);
}

TEST(IIRStageFactors, SlotsFilledAndPassThrough)
{
    // Order 4 gives two stages, and the high-pass numerator 1, -2, 1 gives the ratio -2 expected
    // in their slots.
    const Design d = design(kIIRButterworth, kIIRHighPass, 4, 100.0, 10000.0);
    ASSERT_EQ(d.stages.size(), 2u);
    std::vector<IIRStageFactors> factors;
    ASSERT_EQ(poles2stagefactors(d.stages, d.gains, factors, 4, d.numerator), ERR_NONE);
    ASSERT_EQ(factors.size(), 4u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(factors[i], (IIRStageFactors {d.gains[i], d.stages[i].a1, d.stages[i].a2, -2.0}));
    EXPECT_EQ(factors[2], (IIRStageFactors {1.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(factors[3], (IIRStageFactors {1.0, 0.0, 0.0, 0.0}));

    // Exactly as many slots: no pass-through; one fewer: refused, the list untouched.
    EXPECT_EQ(poles2stagefactors(d.stages, d.gains, factors, 2, d.numerator), ERR_NONE);
    // The list shrinks from four entries to two, so it is replaced and not merely overwritten.
    EXPECT_EQ(factors.size(), 2u);
    EXPECT_EQ(poles2stagefactors(d.stages, d.gains, factors, 1, d.numerator), ERR_INTERNAL_ERROR);
    // The refusal comes before the list is reassigned, so the result of the call before is still
    // there.
    EXPECT_EQ(factors.size(), 2u);
    EXPECT_EQ(factors[1].a2, d.stages[1].a2);
}

} // namespace iir_filter_calculation_test
