#include "qorin_api/sim/acq_sim/generators/sine_samples.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace acq_sim::analog_math {

namespace {

// pi in pieces of 21 significant bits: k * piece is exact for |k| < 2^32, so the argument
// reduction x - k * pi loses nothing but the last roundings (error below 1e-16 for the
// arguments admitted below).
constexpr double pi1 = 0x1.921fb00000000p+1;
constexpr double pi2 = 0x1.5110b00000000p-21;
constexpr double pi3 = 0x1.1846a00000000p-43;
constexpr double pi4 = -0x1.d9ccf00000000p-65;
constexpr double oneOverPi = 0x1.45f306dc9c883p-2;
// Adding and subtracting it rounds a double below 2^51 to the nearest integer.
constexpr double roundingShift = 0x1.8p52;

// The Taylor series of sin to r^17: on |r| <= pi/2 the series alternates with falling
// terms, so the first term left out, (pi/2)^19 / 19! < 5e-14, bounds the error.
constexpr double sin3 = -1.0 / 6.0;
constexpr double sin5 = 1.0 / 120.0;
constexpr double sin7 = -1.0 / 5040.0;
constexpr double sin9 = 1.0 / 362880.0;
constexpr double sin11 = -1.0 / 39916800.0;
constexpr double sin13 = 1.0 / 6227020800.0;
constexpr double sin15 = -1.0 / 1307674368000.0;
constexpr double sin17 = 1.0 / 355687428096000.0;

// Arguments up to 2^30 keep the multiple of pi within 2^30, where the reduction is exact.
constexpr double largestArgument = 0x1p30;
constexpr uint64_t largestExactIndex = uint64_t {1} << 53;
// Amplitudes up to 2^30 keep the products far from the 32-bit limits.
constexpr double largestAmplitude = 0x1p30;
// The series' sine and the C library's differ by far less than 2^-40 (the series by below
// 5e-14, the library below 1e-15): a product farther than amplitude * 2^-40 from every
// integer truncates the same either way.
constexpr double errorBound = 0x1p-40;

constexpr int blockSize = 64;
// 0, 1, 2 ... as doubles: the series' lanes then stay doubles from the index on.
constexpr std::array<double, blockSize> blockOffsets = [] {
    std::array<double, blockSize> offsets {};
    for (int j = 0; j < blockSize; ++j)
        offsets[j] = j;
    return offsets;
}();

// Within margin of its nearest integer (or NaN), a product's truncation could differ from the
// C library's.
[[gnu::always_inline]] inline bool nearInteger(double product, double margin)
{
    const double nearest = (product + roundingShift) - roundingShift;
    return !(std::abs(product - nearest) > margin);
}

// out[j] = amplitude * sin(x) * scaling truncated, for x = (base + j) * step, j = 0 .. count - 1,
// branch-free so that the compiler vectorises it; products[j] keeps the product. Answers
// whether any product lies within margin of an integer. Fused multiply-adds change only the
// last bits of the series and land the reduction's exact steps on the same values.
// The series runs on doubles alone, so that a vector holds as many lanes as the registers
// allow (a 32-bit result beside it would double the lanes and spill the constants); the
// products truncate in a second pass.
[[gnu::always_inline]] inline bool polynomialSamples(double base, double step, double amplitude, double scaling,
                                                     double margin, int count, double* products, int32_t* out)
{
    int64_t near = 0;
    for (int j = 0; j < count; ++j) {
        const double x = (base + blockOffsets[j]) * step;
        const double k = (x * oneOverPi + roundingShift) - roundingShift;
        const double r = (((x - k * pi1) - k * pi2) - k * pi3) - k * pi4;
        // The polynomial in z = r^2 by pairs (Estrin's scheme): four short chains instead of
        // one long one, so that the lanes do not wait on each other's results.
        const double z = r * r;
        const double z2 = z * z;
        const double z4 = z2 * z2;
        const double low = (sin3 + z * sin5) + z2 * (sin7 + z * sin9);
        const double high = (sin11 + z * sin13) + z2 * (sin15 + z * sin17);
        const double sine = r + r * z * (low + z4 * high);
        // sin(x) = sin(r) for an even multiple k of pi, -sin(r) for an odd one. k / 2 - 1/4
        // rounds to floor(k / 2) exactly.
        const double halves = ((k * 0.5 - 0.25) + roundingShift) - roundingShift;
        const double odd = k - 2.0 * halves;
        const double value = (1.0 - 2.0 * odd) * sine;
        const double product = amplitude * value * scaling;
        near |= static_cast<int64_t>(nearInteger(product, margin));
        products[j] = product;
    }
    for (int j = 0; j < count; ++j)
        out[j] = static_cast<int32_t>(products[j]);
    return near != 0;
}

using Samples = bool (*)(double base, double step, double amplitude, double scaling, double margin, int count,
                         double* products, int32_t* out);

[[gnu::target("avx2,fma")]] bool wideSamples(double base, double step, double amplitude, double scaling,
                                             double margin, int count, double* products, int32_t* out)
{
    return polynomialSamples(base, step, amplitude, scaling, margin, count, products, out);
}

// Eight lanes: the same operations, so the same values.
[[gnu::target("avx512f,avx512dq,avx512vl,fma")]] bool widestSamples(
    double base, double step, double amplitude, double scaling, double margin, int count, double* products,
    int32_t* out)
{
    return polynomialSamples(base, step, amplitude, scaling, margin, count, products, out);
}

bool baselineSamples(double base, double step, double amplitude, double scaling, double margin, int count,
                     double* products, int32_t* out)
{
    return polynomialSamples(base, step, amplitude, scaling, margin, count, products, out);
}

Samples samplesAt(SineLanes lanes)
{
    switch (lanes) {
    case SineLanes::eight: return widestSamples;
    case SineLanes::four: return wideSamples;
    case SineLanes::one: break;
    }
    return baselineSamples;
}

SineLanes widestLanes()
{
    static const SineLanes widest = [] {
        for (const SineLanes lanes : {SineLanes::eight, SineLanes::four})
            if (sineLanesSupported(lanes))
                return lanes;
        return SineLanes::one;
    }();
    return widest;
}

} // namespace

int32_t sineSample(uint64_t index, double phaseStep, int32_t amplitude, double scaling)
{
    return truncToInt32(amplitude * std::sin(static_cast<double>(index) * phaseStep) * scaling);
}

bool sineLanesSupported(SineLanes lanes)
{
    __builtin_cpu_init();
    switch (lanes) {
    case SineLanes::eight:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma");
    case SineLanes::four: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SineLanes::one: return true;
    }
    return false;
}

void sineSamples(uint64_t first, double phaseStep, int32_t amplitude, double scaling, std::span<int32_t> out)
{
    sineSamples(widestLanes(), first, phaseStep, amplitude, scaling, out);
}

void sineSamples(SineLanes lanes, uint64_t first, double phaseStep, int32_t amplitude, double scaling,
                 std::span<int32_t> out)
{
    // Indices below 2^53 are exact doubles, and so is base + j in the series' loop.
    const bool exactIndices = first < largestExactIndex && out.size() < largestExactIndex - first;
    const double reach = static_cast<double>(first + out.size()) * std::abs(phaseStep);
    const double peak = std::abs(amplitude * scaling);
    if (!exactIndices || !(reach < largestArgument) || !(peak <= largestAmplitude)) {
        for (size_t j = 0; j < out.size(); ++j)
            out[j] = sineSample(first + j, phaseStep, amplitude, scaling);
        return;
    }
    const double margin = peak * errorBound;
    const Samples polynomial = samplesAt(lanes);
    double products[blockSize];
    for (size_t start = 0; start < out.size(); start += blockSize) {
        const int count = static_cast<int>(std::min<size_t>(blockSize, out.size() - start));
        int32_t* const block = out.data() + start;
        if (!polynomial(static_cast<double>(first + start), phaseStep, amplitude, scaling, margin, count, products,
                        block))
            continue;
        for (int j = 0; j < count; ++j) {
            if (nearInteger(products[j], margin))
                block[j] = sineSample(first + start + j, phaseStep, amplitude, scaling);
        }
    }
}

} // namespace acq_sim::analog_math
