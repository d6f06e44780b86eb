/*
 * Designs a digital filter from order, cut-off and sampling rate, then spreads its stages over
 * hardware slots. calculatefilterparams takes prototype poles from the Bessel table or the
 * Butterworth circle, scales them to the pre-warped cut-off, maps them into the z plane, sorts
 * them by magnitude and folds conjugate pairs into real denominators with a gain each.
 * poles2stagefactors then pairs stages and gains by index, so both must stem from the same design.
 * Nothing is kept between calls.
 */
#include "qorin_api/top_level_api/iir_filter/iir_filter_calculation.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/iir_filter/iir_bessel_poles.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <cmath>

namespace {

// Written out as the coefficients were first computed with, so that they come out to the bit.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

struct Complex {
    double re;
    double im;
};

Complex add(Complex a, double real)
{
    return {a.re + real, a.im};
}

Complex multiply(Complex a, Complex b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// Smith's method.
Complex divide(Complex x, Complex y)
{
    const double a = x.re;
    const double b = x.im;
    const double c = y.re;
    const double d = y.im;
    // Dividing by the larger part of y keeps r within -1..1 and avoids the overflow that c * c + d
    // * d could cause. For 1 / 2i the second branch has r = 0 and t = 2, giving -0.5i. A zero
    // divisor ends in NaN.
    if (std::abs(c) >= std::abs(d)) {
        const double r = d / c;
        const double t = d * r + c;
        return {(b * r + a) / t, (b - a * r) / t};
    }
    const double r = c / d;
    const double t = c * r + d;
    return {(a * r + b) / t, (b * r - a) / t};
}

// z = (2 + s) / (2 - s), with the sampling period taken as 1. The left half plane lands inside the
// unit circle: s = -2 gives 0, and s = 0 gives 1.
Complex bilinearTransform(Complex s)
{
    return divide({2.0 + s.re, s.im}, {2.0 - s.re, -s.im});
}

bool poleMagnitudeLess(Complex a, Complex b)
{
    return std::hypot(a.im, a.re) < std::hypot(b.im, b.re);
}

// Horner's rule from the highest coefficient down; coefficients in ascending powers.
Complex evaluatePolynomial(const double* coefficients, int degree, Complex w)
{
    Complex acc {0.0, 0.0};
    for (int k = degree; k >= 0; --k)
        acc = add(multiply(acc, w), coefficients[k]);
    return acc;
}

Complex evaluateRational(const double* numerator, int numeratorDegree, const double* denominator,
                         int denominatorDegree, Complex w)
{
    return divide(evaluatePolynomial(numerator, numeratorDegree, w),
                  evaluatePolynomial(denominator, denominatorDegree, w));
}

// The factor that gives the stage unity gain at z = 1 (low-pass) or z = -1 (high-pass). A
// first-order stage is normalised as (1 +- z^-1) / (1 + a1 z^-1).
double computeStageGain(uint32_t characteristic, bool secondOrder, const IIRStage& stage)
{
    if (characteristic != kIIRLowPass && characteristic != kIIRHighPass)
        return 0.0;
    // The point z = 1 or -1 is its own inverse, so sign also serves as z^-1, and the second-order
    // numerator is 4 there. With a1 = -1.14298 and a2 = 0.41280 the low-pass gain is |1 + a1 + a2|
    // / 4 = 0.06746.
    const double sign = characteristic == kIIRLowPass ? 1.0 : -1.0;
    const double secondNumerator[] = {1.0, 2.0 * sign, 1.0};
    const double firstNumerator[] = {1.0, sign};
    const double denominator[] = {stage.a0, stage.a1, stage.a2};
    const int degree = secondOrder ? 2 : 1;
    const Complex value =
        evaluateRational(secondOrder ? secondNumerator : firstNumerator, degree, denominator, degree, {sign, 0.0});
    return 1.0 / std::hypot(value.re, value.im);
}

std::vector<Complex> besselPoles(int order)
{
    std::vector<Complex> poles;
    // The entries of order N start at N * N / 4 rounded down: order 5 starts at 6 with its real
    // pole, and its pairs are at 7 and 8. There is no bounds check here, so the caller must limit
    // the order first.
    uint32_t i = (static_cast<uint32_t>(order) * static_cast<uint32_t>(order)) >> 2;
    if (order % 2 == 1) {
        const IIRBesselPole& real = kIIRBesselPoles[i++];
        if (real.re < 0.0)
            poles.push_back({real.re, real.im});
    }
    for (int pair = 0; pair < order / 2; ++pair, ++i) {
        const IIRBesselPole& p = kIIRBesselPoles[i];
        if (p.re < 0.0) {
            poles.push_back({p.re, p.im});
            poles.push_back({p.re, -p.im});
        }
    }
    return poles;
}

// The left half of 2 * order points on the unit circle, in rising angle.
std::vector<Complex> butterworthPoles(int order)
{
    std::vector<Complex> poles;
    for (int k = 0; k < 2 * order; ++k) {
        // Even orders shift the points by half a step, so none falls on the real axis. Order 2 has
        // 45, 135, 225 and 315 degrees and keeps 135 and 225; order 3 keeps 120, 180 and 240,
        // where 180 is the real pole.
        const double x = static_cast<double>(k) + (order % 2 == 0 ? 0.5 : 0.0);
        const double angle = (x * kPi) / static_cast<double>(order);
        if (std::cos(angle) < 0.0)
            poles.push_back({std::cos(angle), std::sin(angle)});
    }
    return poles;
}

} // namespace

int calculatefilterparams(uint32_t type, uint32_t characteristic, int order, const IIRFrequency& freq,
                          std::vector<IIRStage>& stages, IIRNumerator& numerator, double samplingrate,
                          std::vector<double>& gains)
{
    QORIN_TRACE_ITEMS(0, uni::log::hexItem(" uint32 type = 0x%08.8X,", type),
                      uni::log::uintItem(" uint32 characteristic = %d,", characteristic),
                      uni::log::intItem(" int order = %d,", order),
                      uni::log::FormatItem<double> {" float freq.f_low = %f,", freq.f_low},
                      uni::log::FormatItem<double> {" float samplingrate = %f,", samplingrate});
    // Emptied before the checks, so a refused design can't leave old stages behind. gains is not
    // emptied: a caller that goes on to poles2stagefactors must pass it in empty, or the indices
    // no longer match.
    stages.clear();
    const bool refused = order < 0 || order > kIIRMaxOrder || (type == kIIRBessel && order > kIIRMaxBesselOrder) ||
                         type == kIIRChebyshev;
    if (refused) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }

    std::vector<Complex> poles;
    if (type == kIIRBessel)
        poles = besselPoles(order);
    else if (type == kIIRButterworth)
        poles = butterworthPoles(order);

    const double fn = freq.f_low / samplingrate;
    const double w = std::tan(fn * kPi);
    // Equals 2 * w up to rounding; the factor 2 matches the constant in bilinearTransform, so the
    // cut-off lands exactly where asked. For 1000 Hz at 10000 Hz, w is 0.3249 and h is 0.6498.
    const double h = (w / kPi) * kTwoPi;
    std::vector<Complex> q;
    q.reserve(poles.size());
    for (Complex p : poles) {
        if (characteristic == kIIRLowPass)
            p = {p.re * h, p.im * h};
        else if (characteristic == kIIRHighPass)
            p = divide({h, 0.0}, p);
        const Complex z = bilinearTransform(p);
        // The real part is stored negated because the denominator (1 - z1 z^-1)(1 - z2 z^-1) needs
        // -(z1 + z2) as a1. The magnitude, and so the sort, is unaffected.
        q.push_back({-z.re, z.im});
    }
    // Conjugates have equal magnitude, so sorting brings them next to each other. For an odd order
    // the code below takes q[0] as the real pole, which relies on that pole having the smallest
    // magnitude.
    std::stable_sort(q.begin(), q.end(), poleMagnitudeLess);

    // Of each conjugate pair only the first member is read.
    size_t i = 0;
    if (q.size() % 2 == 1) {
        const IIRStage stage {1.0, q[0].re, 0.0};
        stages.push_back(stage);
        gains.push_back(computeStageGain(characteristic, false, stage));
        i = 1;
    }
    for (; i + 1 < q.size(); i += 2) {
        // The product of a conjugate pair: z = 0.5 +- 0.5i is stored with real part -0.5 and gives
        // a1 = -1 and a2 = 0.5, the squared magnitude.
        const IIRStage stage {1.0, q[i].re + q[i].re, q[i].re * q[i].re + q[i].im * q[i].im};
        stages.push_back(stage);
        gains.push_back(computeStageGain(characteristic, true, stage));
    }

    if (characteristic == kIIRLowPass)
        numerator = {1.0, 2.0, 1.0};
    else if (characteristic == kIIRHighPass)
        numerator = {1.0, -2.0, 1.0};
    return ERR_NONE;
}

int poles2stagefactors(const std::vector<IIRStage>& stages, const std::vector<double>& gains,
                       std::vector<IIRStageFactors>& out, uint64_t slotCount, IIRNumerator numerator)
{
    // Checked before out is touched. Surplus gains are accepted and ignored.
    if (slotCount < stages.size() || gains.size() < stages.size())
        return ERR_INTERNAL_ERROR;
    out.assign(slotCount, IIRStageFactors {1.0, 0.0, 0.0, 0.0});
    // A bypass passes an all-zero numerator, which makes this NaN; with no stages the loop never
    // reads it.
    const double b1ratio = numerator.b1 / numerator.b0;
    for (size_t i = 0; i < stages.size(); ++i)
        out[i] = {gains[i], stages[i].a1, stages[i].a2, b1ratio};
    return ERR_NONE;
}
