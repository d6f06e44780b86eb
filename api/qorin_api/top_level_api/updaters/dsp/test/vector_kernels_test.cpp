/*
 * Compares the vector kernels with plain scalar loops, with small worked examples and with each
 * other. Kernels that work element by element must match exactly, because the scalar expression
 * does the same operations in the same order; sums get a tolerance, because the kernels add in
 * another order. Special inputs then pin down the order of addition and tell the fused dot product
 * from the unfused one. The last two tests exclude each other: hasAvx2Fma decides which of them
 * runs on a given machine.
 */
#include "qorin_api/top_level_api/updaters/dsp/vector_kernels.h"

#include "qorin_api/top_level_api/updaters/dsp/host_system_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vector_kernels_test {

using Doubles = std::vector<double>;

// Inputs of every length through an eight-element step, the pairs and a last element, at an
// odd offset so that no array is 16-byte aligned.
constexpr size_t kMaxLength = 19;

// One element more than kMaxLength, so that 19 remain after the offset. The term at multiples of 3
// makes some elements of a negative, such as a[3] = 1.5 + 1.11 - 7.25 = -4.64, which gives the
// extremes, the magnitudes and the square roots both signs to work on.
struct Inputs {
    Doubles a = Doubles(kMaxLength + 1);
    Doubles b = Doubles(kMaxLength + 1);
    Inputs()
    {
        for (size_t i = 0; i < a.size(); ++i) {
            a[i] = 1.5 + 0.37 * static_cast<double>(i) - (i % 3 == 0 ? 7.25 : 0.0);
            b[i] = 2.0 - 0.11 * static_cast<double>(i * i) + (i % 4 == 1 ? 0.5 : 0.0);
        }
    }
    const double* x() const { return a.data() + 1; }
    const double* y() const { return b.data() + 1; }
};

// Brings kernels of different signatures to one shape: two inputs, output, length. Kernels with a
// single input ignore the second one, and element gives the expected value for one index.
struct ElementCase {
    const char* name;
    std::function<void(const double*, const double*, double*, size_t)> kernel;
    std::function<double(double, double)> element;
};

TEST(VectorKernels, ElementWiseKernelsOfEveryLengthAndInPlace)
{
    // Neither factor is 1.0, so the kernels with a shortcut for 1.0 take their general path here;
    // the cases named "1" take the shortcut.
    const double k = 0.75;
    const double k2 = -1.25;
    // The comparison is exact, so each element lambda must keep the kernel's order of operations.
    // vecDivScalar, for one, is expected to multiply by 1.0 / 3.0, which can differ in the last
    // bit from dividing by 3.0.
    const ElementCase cases[] = {
        {"vecAdd", dsp::vecAdd, [](double a, double b) { return a + b; }},
        {"vecSub", dsp::vecSub, [](double a, double b) { return a - b; }},
        {"vecMul", dsp::vecMul, [](double a, double b) { return a * b; }},
        {"vecDiv", dsp::vecDiv, [](double a, double b) { return a / b; }},
        {"vecMin", dsp::vecMin, [](double a, double b) { return a < b ? a : b; }},
        {"vecMax", dsp::vecMax, [](double a, double b) { return a > b ? a : b; }},
        {"vecMulScaled", [=](auto a, auto b, auto o, auto n) { dsp::vecMulScaled(a, b, o, n, k); },
         [=](double a, double b) { return a * b * k; }},
        {"vecMulScaled 1", [](auto a, auto b, auto o, auto n) { dsp::vecMulScaled(a, b, o, n, 1.0); },
         [](double a, double b) { return a * b; }},
        {"vecAxpy", [=](auto a, auto b, auto o, auto n) { dsp::vecAxpy(a, b, o, n, k); },
         [=](double a, double b) { return a * k + b; }},
        {"vecLinComb", [=](auto a, auto b, auto o, auto n) { dsp::vecLinComb(a, b, o, n, k, k2); },
         [=](double a, double b) { return a * k + b * k2; }},
        {"vecLerp", [=](auto a, auto b, auto o, auto n) { dsp::vecLerp(a, b, o, n, k); },
         [=](double a, double b) { return a + (b - a) * k; }},
        {"vecAddScalar", [=](auto a, auto, auto o, auto n) { dsp::vecAddScalar(a, o, n, k); },
         [=](double a, double) { return a + k; }},
        {"vecSubScalar", [=](auto a, auto, auto o, auto n) { dsp::vecSubScalar(a, o, n, k); },
         [=](double a, double) { return a - k; }},
        {"vecScale", [=](auto a, auto, auto o, auto n) { dsp::vecScale(a, o, n, k); },
         [=](double a, double) { return a * k; }},
        {"vecDivScalar", [=](auto a, auto, auto o, auto n) { dsp::vecDivScalar(a, o, n, 3.0); },
         [](double a, double) { return a * (1.0 / 3.0); }},
        {"vecSqrtScaled", [=](auto a, auto, auto o, auto n) { dsp::vecSqrtScaled(a, o, n, k); },
         [=](double a, double) { return std::sqrt(a * k); }},
        {"vecSqrtScaled 1", [](auto a, auto, auto o, auto n) { dsp::vecSqrtScaled(a, o, n, 1.0); },
         [](double a, double) { return std::sqrt(a); }},
        {"vecSquareScaled", [=](auto a, auto, auto o, auto n) { dsp::vecSquareScaled(a, o, n, k); },
         [=](double a, double) { return a * a * k; }},
        {"vecAccumulateSquares", [](auto a, auto b, auto o, auto n) {
             // This kernel updates its output, so the second input is copied there first to serve
             // as the old contents.
             std::copy(b, b + n, o);
             dsp::vecAccumulateSquares(a, o, n);
         },
         [](double a, double b) { return b + a * a; }},
        {"vecSmoothSquares", [=](auto a, auto b, auto o, auto n) {
             // As above, the old values have to be in the output before the call.
             std::copy(b, b + n, o);
             dsp::vecSmoothSquares(a, o, n, k, k2);
         },
         [=](double a, double b) { return a * a * k + b * k2; }},
    };
    const Inputs in;
    for (const ElementCase& c : cases) {
        // The longest length, 19, is two steps of eight, one pair and one last element; the
        // shorter ones leave out some of these parts, and 0 must write nothing.
        for (size_t n = 0; n <= kMaxLength; ++n) {
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(n));
            // One guard element on each side of the n results shows a write before the start or
            // past the end.
            Doubles out(n + 2, -99.0);
            c.kernel(in.x(), in.y(), out.data() + 1, n);
            for (size_t i = 0; i < n; ++i) {
                const double expected = c.element(in.x()[i], in.y()[i]);
                // The square root of a negative element is NaN, which compares unequal even to
                // itself and so needs its own check. It first occurs at n = 3, through the -4.64
                // at index 2.
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(out[i + 1])) << i;
                else
                    EXPECT_EQ(out[i + 1], expected) << i;
            }
            EXPECT_EQ(out.front(), -99.0);
            EXPECT_EQ(out[n + 1], -99.0) << "nothing written past n";
        }
    }
    // In place: the output is the first input.
    Doubles values {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Eleven elements pass through an eight-element step, a pair and the last element, so each
    // store path is tried in place.
    dsp::vecScale(values.data(), values.data(), values.size(), 2.0);
    EXPECT_EQ(values, (Doubles {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}));
    // Both inputs and the output are one array: 22 + 22 = 44 at the end.
    dsp::vecAdd(values.data(), values.data(), values.data(), values.size());
    EXPECT_EQ(values.back(), 44.0);
}

TEST(VectorKernels, SmallExamples)
{
    Doubles b {1, 1};
    const Doubles a {1, 2};
    // 1 * 2 + 1 = 3 and 2 * 2 + 1 = 5, written over b.
    dsp::vecAxpyInPlace(a.data(), b.data(), 2, 2.0);
    EXPECT_EQ(b, (Doubles {3, 5}));

    const Doubles from {0, 2};
    const Doubles to {4, 4};
    Doubles out(2);
    // Halfway: 0 + (4 - 0) * 0.5 = 2 and 2 + (4 - 2) * 0.5 = 3. A factor of 0 gives back the first
    // input.
    dsp::vecLerp(from.data(), to.data(), out.data(), 2, 0.5);
    EXPECT_EQ(out, (Doubles {2, 3}));
    dsp::vecLerp(from.data(), to.data(), out.data(), 2, 0.0);
    EXPECT_EQ(out, from);

    const Doubles mixed {3, -1, 2};
    EXPECT_EQ(dsp::vecMinValue(mixed.data(), 3), -1.0);
    EXPECT_EQ(dsp::vecMaxValue(mixed.data(), 3), 3.0);
    const Doubles signs {3, -7, 2};
    EXPECT_EQ(dsp::vecMaxAbs(signs.data(), 3), 7.0);
}

TEST(VectorKernels, EmptyReductions)
{
    // With length 0 the pointers are never read, so null is allowed. A sum of nothing is 0, but
    // nothing has no smallest or largest element, hence NaN.
    EXPECT_EQ(dsp::vecSum(nullptr, 0), 0.0);
    EXPECT_EQ(dsp::vecSumF32(nullptr, 0), 0.0F);
    EXPECT_EQ(dsp::vecSumSquares(nullptr, 0), 0.0);
    EXPECT_EQ(dsp::vecSumCubes(nullptr, 0), 0.0);
    EXPECT_EQ(dsp::vecDotSse2(nullptr, nullptr, 0), 0.0);
    EXPECT_EQ(dsp::vecDot(nullptr, nullptr, 0), 0.0);
    EXPECT_TRUE(std::isnan(dsp::vecMinValue(nullptr, 0)));
    EXPECT_TRUE(std::isnan(dsp::vecMaxValue(nullptr, 0)));
    EXPECT_TRUE(std::isnan(dsp::vecMaxAbs(nullptr, 0)));
}

TEST(VectorKernels, ReductionsOfEveryLength)
{
    const Inputs in;
    for (size_t n = 1; n <= kMaxLength; ++n) {
        SCOPED_TRACE(n);
        double sum = 0.0, squares = 0.0, cubes = 0.0, dot = 0.0;
        // The extremes start from the first element, which is why n begins at 1; magnitudes can
        // start from 0.
        double low = in.x()[0], high = in.x()[0], largest = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double v = in.x()[i];
            sum += v;
            squares += v * v;
            cubes += v * v * v;
            dot += v * in.y()[i];
            low = std::min(low, v);
            high = std::max(high, v);
            largest = std::max(largest, std::abs(v));
        }
        // The loop above adds from left to right and the kernels in lanes, so the rounding differs
        // slightly. The tolerance is wider for products and widest for cubes, whose terms are
        // larger.
        EXPECT_NEAR(dsp::vecSum(in.x(), n), sum, 1e-12);
        EXPECT_NEAR(dsp::vecSumSquares(in.x(), n), squares, 1e-11);
        EXPECT_NEAR(dsp::vecSumCubes(in.x(), n), cubes, 1e-10);
        EXPECT_NEAR(dsp::vecDotSse2(in.x(), in.y(), n), dot, 1e-11);
        EXPECT_NEAR(dsp::vecDot(in.x(), in.y(), n), dot, 1e-11);
        // Extremes pick an existing element and round nothing, so they must match exactly.
        EXPECT_EQ(dsp::vecMinValue(in.x(), n), low);
        EXPECT_EQ(dsp::vecMaxValue(in.x(), n), high);
        EXPECT_EQ(dsp::vecMaxAbs(in.x(), n), largest);
    }
}

TEST(VectorKernels, SumsAddInLanePairs)
{
    // Elements 0, 1, 4, 5 meet in one accumulator and cancel; 2, 3, 6, 7 in the other. Added
    // from left to right the ones would be lost beside 1e16.
    const Doubles x {1e16, 1e16, 1, 1, -1e16, -1e16, 1, 1};
    // Doubles near 1e16 are 2 apart, so a single 1 added there is rounded away. In separate
    // accumulators the large values give 0 and the ones give 2 in each lane, together 4.
    EXPECT_EQ(dsp::vecSum(x.data(), x.size()), 4.0);
    const Doubles ones(8, 1.0);
    EXPECT_EQ(dsp::vecDotSse2(x.data(), ones.data(), x.size()), 4.0);

    // Four lanes {1e8, 1, -1e8, 1}; the three tail elements vanish in the first lane beside 1e8;
    // then (first + third) + (second + fourth). From left to right the sum would be 4.
    const std::vector<float> f {1e8F, 1, -1e8F, 1, 1, 1, 1};
    // Floats near 1e8 are 8 apart, so each added 1 is lost: (1e8 - 1e8) + (1 + 1) = 2.
    EXPECT_EQ(dsp::vecSumF32(f.data(), f.size()), 2.0F);
}

TEST(VectorKernels, ConversionsRoundTripAtFloatPrecision)
{
    // Includes 1e-40, which is subnormal as a float, and 3.4e38, just under the largest float.
    const Doubles x {0.1, -2.5, 1e-40, 3.4e38, 1.0 / 3.0};
    std::vector<float> narrow(x.size());
    Doubles wide(x.size());
    dsp::vecToF32(narrow.data(), x.data(), x.size());
    dsp::vecToF64(wide.data(), narrow.data(), x.size());
    // Only narrowing rounds; widening is exact. The trip therefore ends at the float nearest to
    // x[i], not at x[i] itself.
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(wide[i], static_cast<double>(static_cast<float>(x[i]))) << i;

    const std::vector<float> a {1.5F, 2.25F, -3.0F};
    std::vector<float> sum(3);
    dsp::vecAddF32(a.data(), a.data(), sum.data(), 3);
    EXPECT_EQ(sum, (std::vector<float> {3.0F, 4.5F, -6.0F}));
}

bool hasAvx2Fma()
{
    // The same two conditions as in vecDot, so the tests expect the variant that vecDot picks.
    return dsp::HostSystemInfo::hasFeature(dsp::AVX2) && dsp::HostSystemInfo::hasFeature(dsp::FMA);
}

TEST(VectorKernels, DotProductVariantsAgreeAndTheDispatchPicksOne)
{
    if (!hasAvx2Fma())
        GTEST_SKIP() << "no AVX2 and FMA here";
    // 255 is 31 steps of eight and a tail of seven.
    Doubles a(255);
    Doubles b(255);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = std::sin(0.1 * static_cast<double>(i));
        b[i] = std::cos(0.07 * static_cast<double>(i)) / (1.0 + static_cast<double>(i));
    }
    // Lengths on both sides of the eight-element step: 0, 1 and 7 use only the scalar tail, 8 only
    // the wide step, and 9, 17 and 255 both.
    for (const size_t n : {0u, 1u, 7u, 8u, 9u, 17u, 255u}) {
        const double sse = dsp::vecDotSse2(a.data(), b.data(), n);
        EXPECT_NEAR(dsp::vecDotAvx2Fma(a.data(), b.data(), n), sse, 1e-14 * (1.0 + std::abs(sse))) << n;
    }

    // Below eight elements one fused chain from 0: (-1 * (1 + 2^-29)) + (1 + 2^-30)^2 keeps its
    // 2^-60 only when the second product is not rounded first.
    const double e30 = std::ldexp(1.0, -30);
    const Doubles x {-1.0, 1.0 + e30, 0.0, 0.0, 0.0};
    const Doubles y {1.0 + 2 * e30, 1.0 + e30, 0.0, 0.0, 0.0};
    EXPECT_EQ(dsp::vecDotAvx2Fma(x.data(), y.data(), 5), std::ldexp(1.0, -60));
    // Here both products are rounded before they meet: (1 + 2^-30)^2 becomes 1 + 2^-29, which
    // cancels the first product completely. The next check can thus tell from the value alone
    // which variant vecDot called.
    EXPECT_EQ(dsp::vecDotSse2(x.data(), y.data(), 5), 0.0);
    EXPECT_EQ(dsp::vecDot(x.data(), y.data(), 5), std::ldexp(1.0, -60)) << "the dispatch takes the AVX2 variant";
}

TEST(VectorKernels, DispatchWithoutAvx2FmaTakesTheSse2Variant)
{
    if (hasAvx2Fma())
        GTEST_SKIP() << "AVX2 and FMA here";
    // The same two products as in the fused test: the SSE2 variant gives 0 and a fused chain
    // 2^-60, so equality shows which variant ran.
    const Doubles x {-1.0, 1.0 + std::ldexp(1.0, -30)};
    const Doubles y {1.0 + std::ldexp(1.0, -29), 1.0 + std::ldexp(1.0, -30)};
    EXPECT_EQ(dsp::vecDot(x.data(), y.data(), 2), dsp::vecDotSse2(x.data(), y.data(), 2));
}

} // namespace vector_kernels_test
