/*
 * Checks the window and filter design functions against stored reference values and against each
 * other. Reference rows come from the included data file and are compared within small tolerances;
 * where two calls should run the same arithmetic, the results are compared exactly. The remaining
 * tests pin down the edge cases: zero and one tap, even lengths, unknown window codes, gains that
 * cannot be normalised and tap estimates that are out of range. Helpers turn plain numbers into
 * window types and filter kinds so that loops can cover them.
 */
#include "qorin_api/top_level_api/updaters/dsp/fir_design.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fir_design_test {

using dsp::FirWindowType;

// The number of values is also the window length that the test asks for.
struct GoldenFirWindow {
    uint32_t code;
    std::vector<double> values;
};

// One reference filter. Only the first half and the centre are stored, because the rest follows by
// symmetry; f2 has no effect for kinds 0 and 1.
struct GoldenFirDesign {
    uint32_t kind; // 0 low-pass, 1 high-pass, 2 band-pass, 3 band-stop
    uint32_t window;
    double f1;
    double f2;
    std::vector<double> taps; // 0 .. (n - 1) / 2
};

#include "data/fir_golden.inc"

// Affects only the Kaiser window and its tap estimate; the other windows ignore it.
constexpr double kBeta = 8.96;
constexpr double kFs = 48000.0;

FirWindowType window(uint32_t code)
{
    // The cast also makes codes that are not in the enum, such as 9 and 12, for the error tests.
    return static_cast<FirWindowType>(code);
}

std::vector<double> designByKind(uint32_t kind, uint64_t n, FirWindowType type, double fs, double f1, double f2)
{
    switch (kind) {
    case 0:
        return dsp::designFirLowPass(n, type, fs, f1, kBeta);
    case 1:
        return dsp::designFirHighPass(n, type, fs, f1, kBeta);
    case 2:
        return dsp::designFirBandPass(n, type, fs, f1, f2, kBeta);
    // Any kind other than 0 to 2 is treated as band-stop.
    default:
        return dsp::designFirBandStop(n, type, fs, f1, f2, kBeta);
    }
}

// Matches a call that throws std::runtime_error with that text.
auto throwsText(const char* text)
{
    // The matcher takes a callable, which is why the checks wrap their calls in lambdas. The whole
    // message must match, not just a part.
    return testing::ThrowsMessage<std::runtime_error>(testing::StrEq(text));
}

std::string nameOf(uint32_t code)
{
    std::ostringstream out;
    dsp::firWindowName(out, window(code));
    return out.str();
}

TEST(FirWindow, NineWindowsEqualTheSymmetricReferenceWindows)
{
    // Without the count, an empty or shortened table would let the loop pass while checking little
    // or nothing.
    ASSERT_EQ(std::size(kGoldenFirWindows), 18u);
    for (const GoldenFirWindow& golden : kGoldenFirWindows) {
        SCOPED_TRACE(nameOf(golden.code) + " of " + std::to_string(golden.values.size()));
        const std::vector<double> w = dsp::firWindow(window(golden.code), golden.values.size(), kBeta);
        // Has to stop the test on a mismatch, since the loop below indexes both vectors by
        // w.size().
        ASSERT_EQ(w.size(), golden.values.size());
        for (size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], golden.values[i], 1e-14) << i;
    }
}

TEST(FirWindow, TableNamesAndAttenuations)
{
    ASSERT_EQ(dsp::kFirWindows.size(), 9u);
    EXPECT_EQ(nameOf(0), "rectangular");
    EXPECT_EQ(nameOf(4), "Blackman-Harris");
    EXPECT_EQ(nameOf(5), "flat top");
    EXPECT_EQ(nameOf(8), "Cosine");
    EXPECT_EQ(nameOf(9), "") << "no window, no name";
    // The table is indexed by window code, so these also check that its order follows the enum: 1
    // is Hann, 6 is Bartlett.
    EXPECT_EQ(dsp::kFirWindows[1].nominalAttenuationDb, 44.0);
    EXPECT_EQ(dsp::kFirWindows[6].nominalAttenuationDb, 27.0);
}

TEST(FirWindow, SizesZeroAndOneAndUnknownCodes)
{
    for (uint32_t code = 0; code <= 8; ++code) {
        SCOPED_TRACE(nameOf(code));
        // Exact, because a single point is returned as a literal before any formula runs.
        EXPECT_EQ(dsp::firWindow(window(code), 1, kBeta), std::vector<double> {1.0});
        if (code == 0)
            EXPECT_TRUE(dsp::firWindow(window(code), 0, kBeta).empty());
        else
            EXPECT_THAT([&] { dsp::firWindow(window(code), 0, kBeta); },
                        throwsText("Window size must be a positive integer"));
        // Empty for all nine codes, also those for which firWindow has just thrown: the symmetric
        // form returns before it calls firWindow.
        EXPECT_TRUE(dsp::firSymmetricWindow(window(code), 0, kBeta).empty());
        // The centre of an odd window is 1, the flat top's a little more.
        const double centre = dsp::firWindow(window(code), 101, kBeta)[50];
        // Index 50 is the middle of 101 points. The flat top's coefficients add up to 1.000000003
        // there.
        EXPECT_NEAR(centre, code == 5 ? 1.000000003 : 1.0, 1e-15);
    }
    EXPECT_THAT([] { dsp::firWindow(window(9), 5, kBeta); }, throwsText("Unknown window type"));
    // Size 0 has its own message for known windows; getting this one shows that the code is tested
    // first.
    EXPECT_THAT([] { dsp::firWindow(window(9), 0, kBeta); }, throwsText("Unknown window type"));
}

TEST(FirWindow, EvenSymmetricWindowIsTheOddOneAndAZero)
{
    // Hann, Kaiser and cosine stand for three different formulas: a cosine sum, the Bessel ratio
    // and the half-step sine.
    for (const uint32_t code : {1u, 7u, 8u}) {
        std::vector<double> expected = dsp::firWindow(window(code), 15, kBeta);
        expected.push_back(0.0);
        // Exact equality holds because the 16-point call itself asks firWindow for 15 points.
        EXPECT_EQ(dsp::firSymmetricWindow(window(code), 16, kBeta), expected) << code;
        EXPECT_EQ(dsp::firSymmetricWindow(window(code), 15, kBeta), dsp::firWindow(window(code), 15, kBeta));
    }
}

TEST(FirDesign, OddDesignsEqualTheReferenceDesigns)
{
    ASSERT_EQ(std::size(kGoldenFirDesigns), 36u);
    for (const GoldenFirDesign& golden : kGoldenFirDesigns) {
        SCOPED_TRACE("kind " + std::to_string(golden.kind) + ", " + nameOf(golden.window));
        const std::vector<double> taps =
            designByKind(golden.kind, 101, window(golden.window), kFs, golden.f1, golden.f2);
        ASSERT_EQ(taps.size(), 101u);
        // The band-stop's unit impulse is not windowed here: the flat top's centre of
        // 1.000000003 makes the difference.
        const double tolerance = golden.kind == 3 && golden.window == 5 ? 1e-9 : 1e-13;
        // 50 is the centre of 101 taps. The first check covers the stored half, the second
        // compares tap 100 - i with it, so tap 100 is checked against tap 0.
        for (size_t i = 0; i <= 50; ++i) {
            EXPECT_NEAR(taps[i], golden.taps[i], tolerance) << i;
            EXPECT_NEAR(taps[100 - i], taps[i], 1e-15) << "mirror of " << i;
        }
    }
}

TEST(FirDesign, AutoLowPassOf255TapsEqualsTheReference)
{
    const std::vector<double> taps = dsp::designFirLowPass(255, FirWindowType::Hann, kFs, 14400.0, kBeta);
    ASSERT_EQ(taps.size(), 255u);
    // The length of the reference array decides how many taps are compared; it must not exceed
    // 255.
    for (size_t i = 0; i < std::size(kGoldenFirAutoLowPass); ++i)
        EXPECT_NEAR(taps[i], kGoldenFirAutoLowPass[i], 1e-13) << i;
}

TEST(FirDesign, EvenLengths)
{
    // Low-pass and high-pass: the design of n - 1 taps and a 0.
    const std::vector<double> four = dsp::designFirLowPass(4, FirWindowType::Hann, 1000.0, 100.0, kBeta);
    // Hann over 3 points is 0, 1, 0, so only the centre tap survives. It is 0.2 before scaling and
    // 1 after, and the appended zero makes the fourth tap.
    const std::vector<double> expected {0, 1, 0, 0};
    ASSERT_EQ(four.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(four[i], expected[i], 1e-15) << i;
    std::vector<double> odd = dsp::designFirHighPass(21, FirWindowType::Blackman, 1000.0, 100.0, kBeta);
    odd.push_back(0.0);
    // Exact, because both lengths give m = (n - 1) / 2 = 10 and use the same 21 window points, and
    // the high-pass gain reads only the centre and right half.
    EXPECT_EQ(dsp::designFirHighPass(22, FirWindowType::Blackman, 1000.0, 100.0, kBeta), odd);

    // Band-pass and band-stop use the n-point window's first n - 1 points: the same as n - 1
    // taps for the flat rectangular window, not for Hann.
    for (const uint32_t kind : {2u, 3u}) {
        std::vector<double> rectangular = designByKind(kind, 9, FirWindowType::Rectangular, 1000.0, 100.0, 200.0);
        rectangular.push_back(0.0);
        // Both lengths have m = 4 and all window values are 1, so the nine computed taps agree bit
        // for bit.
        EXPECT_EQ(designByKind(kind, 10, FirWindowType::Rectangular, 1000.0, 100.0, 200.0), rectangular) << kind;
        const std::vector<double> hann = designByKind(kind, 10, FirWindowType::Hann, 1000.0, 100.0, 200.0);
        // The loop in the design stops at tap 8, so the last one keeps its initial zero.
        EXPECT_EQ(hann[9], 0.0);
        // Taps 1 and 7 lie three steps either side of centre tap 4, where the ideal response is
        // equal. The 10-point window is centred on 4.5, though, and weights them 0.117 and 0.413.
        EXPECT_NE(hann[1], hann[7]) << "the window is not centred";
    }
}

TEST(FirDesign, SingleTapAndNoTap)
{
    for (uint32_t kind = 0; kind < 4; ++kind) {
        for (uint32_t code = 0; code <= 8; ++code) {
            const std::vector<double> taps = designByKind(kind, 1, window(code), 1000.0, 100.0, 200.0);
            ASSERT_EQ(taps.size(), 1u) << kind << " " << code;
            // With one tap the gain is that tap, so scaling gives 1 whatever it was: here 0.2 for
            // low-pass and band-pass, and 0.8 for high-pass and band-stop, before scaling.
            EXPECT_NEAR(taps[0], 1.0, 1e-15) << kind << " " << code;
        }
        // The rectangular window is the one type for which all four kinds accept zero taps.
        EXPECT_TRUE(designByKind(kind, 0, FirWindowType::Rectangular, 1000.0, 100.0, 200.0).empty());
    }
    // Low-pass and high-pass return before a window is requested, so Hann does not throw here as
    // it does for the band kinds below.
    EXPECT_TRUE(dsp::designFirLowPass(0, FirWindowType::Hann, 1000.0, 100.0, kBeta).empty());
    EXPECT_TRUE(dsp::designFirHighPass(0, FirWindowType::Hann, 1000.0, 100.0, kBeta).empty());
    EXPECT_THAT([] { dsp::designFirBandPass(0, FirWindowType::Hann, 1000.0, 100.0, 200.0, kBeta); },
                throwsText("Window size must be a positive integer"));
    EXPECT_THAT([] { dsp::designFirBandStop(0, FirWindowType::Kaiser, 1000.0, 100.0, 200.0, kBeta); },
                throwsText("Window size must be a positive integer"));
    EXPECT_THAT([] { dsp::designFirLowPass(5, window(9), 1000.0, 100.0, kBeta); }, throwsText("Unknown window type"));
}

TEST(FirDesign, ReferenceGainThatCannotBeNormalisedGivesNoTaps)
{
    // The three calls reach the gain test in different ways: a cut-off of 0 makes all taps 0, a
    // sample rate of 0 makes them NaN, and equal band edges cancel in the subtraction.
    EXPECT_TRUE(dsp::designFirLowPass(31, FirWindowType::Hann, 1000.0, 0.0, kBeta).empty()) << "DC gain 0";
    EXPECT_TRUE(dsp::designFirLowPass(31, FirWindowType::Hann, 0.0, 100.0, kBeta).empty()) << "no sample rate";
    EXPECT_TRUE(dsp::designFirBandPass(31, FirWindowType::Hann, 1000.0, 100.0, 100.0, kBeta).empty()) << "empty band";
}

TEST(FirTaps, EstimatesAreOddTruncations)
{
    // 44 * 1000 / (10 * 22) = 200, and the lowest bit is then set.
    EXPECT_EQ(dsp::firTapsForWindow(FirWindowType::Hann, 1000.0, 10.0, kBeta), 201u);
    // A * 22000 / (1 * 22) = 1000 A: Kaiser's 8.96 / 0.1102 + 8.7 = 90.0067 dB.
    EXPECT_EQ(dsp::firTapsForWindow(FirWindowType::Kaiser, 22000.0, 1.0, kBeta), 90007u);
    // Bartlett's 27 dB gives 27000, so 27001. beta is 0 here and plays no part.
    EXPECT_EQ(dsp::firTapsForWindow(FirWindowType::Bartlett, 22000.0, 1.0, 0.0), 27001u);
    // With fs = 22 and transition = 1 the estimate equals the attenuation, so each row shows the
    // rounding directly. 1e19 lies above the signed 64-bit range and shows that the count is
    // handled as unsigned.
    const struct {
        double attenuation;
        uint64_t taps;
    } cases[] = {{200.0, 201}, {20.7, 21}, {21.5, 21}, {22.9, 23}, {0.0, 1}, {-0.5, 1}, {1e19, 10000000000000000001u}};
    for (const auto& c : cases)
        EXPECT_EQ(dsp::firTapsForAttenuation(22.0, 1.0, c.attenuation), c.taps) << c.attenuation;
    // What cannot be a count becomes one that no design accepts.
    for (const double attenuation : {-5.0, std::numeric_limits<double>::quiet_NaN(), 1e30}) {
        EXPECT_EQ(dsp::firTapsForAttenuation(22.0, 1.0, attenuation), std::numeric_limits<uint64_t>::max());
        EXPECT_THROW(dsp::designFirLowPassForAttenuation(FirWindowType::Hann, 22.0, 5.0, 1.0, attenuation, kBeta),
                     std::length_error);
    }
    // 60 * 1000 / 0 is infinity, which ends in the same rejected count.
    EXPECT_THROW(dsp::designFirLowPassForAttenuation(FirWindowType::Hann, 1000.0, 100.0, 0.0, 60.0, kBeta),
                 std::length_error)
        << "zero transition width";
    EXPECT_THAT([] { dsp::firTapsForWindow(FirWindowType::Cosine, 1000.0, 10.0, kBeta); },
                throwsText("Unsupported window type"));
    // Code 12 is stopped by the estimate, so the text differs from the "Unknown window type" that
    // a direct design would give.
    EXPECT_THAT([] { dsp::designFirHighPassForWindow(window(12), 1000.0, 100.0, 10.0, kBeta); },
                throwsText("Unsupported window type"));
}

TEST(FirTaps, EstimatingDesignsUseTheFixedLengthDesigns)
{
    const auto type = FirWindowType::Hamming;
    const uint64_t byWindow = dsp::firTapsForWindow(type, 1000.0, 50.0, kBeta);
    const uint64_t byAttenuation = dsp::firTapsForAttenuation(1000.0, 50.0, 60.0);
    // 53 * 1000 / (50 * 22) = 48.2, which becomes 48 and then 49. For 60 dB it is 54.5, hence 54
    // and then 55. The two counts differ, so using the wrong estimate in a design below would show
    // up as a different length.
    ASSERT_EQ(byWindow, 49u);
    ASSERT_EQ(byAttenuation, 55u);
    // The comparisons are exact because the estimating forms do nothing but pass their count to
    // the fixed-length function.
    EXPECT_EQ(dsp::designFirLowPassForWindow(type, 1000.0, 100.0, 50.0, kBeta),
              dsp::designFirLowPass(byWindow, type, 1000.0, 100.0, kBeta));
    EXPECT_EQ(dsp::designFirHighPassForWindow(type, 1000.0, 100.0, 50.0, kBeta),
              dsp::designFirHighPass(byWindow, type, 1000.0, 100.0, kBeta));
    EXPECT_EQ(dsp::designFirBandPassForWindow(type, 1000.0, 100.0, 200.0, 50.0, kBeta),
              dsp::designFirBandPass(byWindow, type, 1000.0, 100.0, 200.0, kBeta));
    EXPECT_EQ(dsp::designFirBandStopForWindow(type, 1000.0, 100.0, 200.0, 50.0, kBeta),
              dsp::designFirBandStop(byWindow, type, 1000.0, 100.0, 200.0, kBeta));
    EXPECT_EQ(dsp::designFirLowPassForAttenuation(type, 1000.0, 100.0, 50.0, 60.0, kBeta),
              dsp::designFirLowPass(byAttenuation, type, 1000.0, 100.0, kBeta));
    EXPECT_EQ(dsp::designFirHighPassForAttenuation(type, 1000.0, 100.0, 50.0, 60.0, kBeta),
              dsp::designFirHighPass(byAttenuation, type, 1000.0, 100.0, kBeta));
    EXPECT_EQ(dsp::designFirBandPassForAttenuation(type, 1000.0, 100.0, 200.0, 50.0, 60.0, kBeta),
              dsp::designFirBandPass(byAttenuation, type, 1000.0, 100.0, 200.0, kBeta));
    EXPECT_EQ(dsp::designFirBandStopForAttenuation(type, 1000.0, 100.0, 200.0, 50.0, 60.0, kBeta),
              dsp::designFirBandStop(byAttenuation, type, 1000.0, 100.0, 200.0, kBeta));
}

} // namespace fir_design_test
