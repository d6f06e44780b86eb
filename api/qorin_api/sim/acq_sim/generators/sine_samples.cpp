#include "qorin_api/sim/acq_sim/generators/sine_samples.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace acq_sim::analog_math {

namespace {

// pi/2 in pieces of 21 significant bits: k * piece is exact for |k| < 2^32, so the argument
// reduction x - k * pi/2 loses nothing but the last rounding (error below 1e-16 for the
// arguments admitted below).
constexpr double halfPi1 = 0x1.921fb00000000p+0;
constexpr double halfPi2 = 0x1.5110b00000000p-22;
constexpr double halfPi3 = 0x1.1846a00000000p-44;
constexpr double halfPi4 = -0x1.d9ccf00000000p-66;
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;
// Adding and subtracting it rounds a double below 2^51 to the nearest integer.
constexpr double roundingShift = 0x1.8p52;

// Minimax polynomials of sin and cos on [-pi/4, pi/4], error below 2^-58.
constexpr double sin1 = -1.66666666666666324348e-01;
constexpr double sin2 = 8.33333333332248946124e-03;
constexpr double sin3 = -1.98412698298579493134e-04;
constexpr double sin4 = 2.75573137070700676789e-06;
constexpr double sin5 = -2.50507602534068634195e-08;
constexpr double sin6 = 1.58969099521155010221e-10;
constexpr double cos1 = 4.16666666666666019037e-02;
constexpr double cos2 = -1.38888888888741095749e-03;
constexpr double cos3 = 2.48015872894767294178e-05;
constexpr double cos4 = -2.75573143513906633035e-07;
constexpr double cos5 = 2.08757232129817482790e-09;
constexpr double cos6 = -1.13596475577881948265e-11;

// Arguments up to 2^30 keep the quadrant count within 2^30, where the reduction above is exact.
constexpr double largestArgument = 0x1p30;
// Amplitudes up to 2^30 keep the products far from the 32-bit limits.
constexpr double largestAmplitude = 0x1p30;
// The polynomial sine and the C library's differ by far less than 2^-40 (both below 1e-15):
// a product farther than amplitude * 2^-40 from every integer truncates the same either way.
constexpr double errorBound = 0x1p-40;

constexpr int blockSize = 64;

// amplitude * sin(x) * scaling for x = (base + j) * step, j = 0 .. count - 1, branch-free so
// that the compiler vectorises it. Fused multiply-adds change only the last bits of the
// polynomial and land the reduction's exact steps on the same values.
[[gnu::always_inline]] inline void polynomialProducts(double base, double step, double amplitude, double scaling,
                                                      int count, double* products)
{
    for (int j = 0; j < count; ++j) {
        const double x = (base + j) * step;
        const double k = (x * twoOverPi + roundingShift) - roundingShift;
        const double r = (((x - k * halfPi1) - k * halfPi2) - k * halfPi3) - k * halfPi4;
        const double z = r * r;
        const double sine = r + r * z * (sin1 + z * (sin2 + z * (sin3 + z * (sin4 + z * (sin5 + z * sin6)))));
        const double cosine =
            (1.0 - 0.5 * z) + z * z * (cos1 + z * (cos2 + z * (cos3 + z * (cos4 + z * (cos5 + z * cos6)))));
        // The quadrant k mod 4 as 0 .. 3: even ones take the sine, odd ones the cosine, the
        // upper two the negated value. The quarter minus 3/8 rounds to floor(k / 4) exactly.
        const double fourths = ((k * 0.25 - 0.375) + roundingShift) - roundingShift;
        const double quadrant = k - 4.0 * fourths;
        const double halves = ((quadrant * 0.5 - 0.25) + roundingShift) - roundingShift;
        const double odd = quadrant - 2.0 * halves;
        const double value = odd * cosine + (1.0 - odd) * sine;
        products[j] = amplitude * ((1.0 - 2.0 * halves) * value) * scaling;
    }
}

using Products = void (*)(double base, double step, double amplitude, double scaling, int count, double* products);

[[gnu::target("avx2,fma")]] void wideProducts(double base, double step, double amplitude, double scaling, int count,
                                              double* products)
{
    polynomialProducts(base, step, amplitude, scaling, count, products);
}

void baselineProducts(double base, double step, double amplitude, double scaling, int count, double* products)
{
    polynomialProducts(base, step, amplitude, scaling, count, products);
}

// Four lanes where the processor has them.
Products products()
{
    static const Products chosen = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? wideProducts : baselineProducts;
    }();
    return chosen;
}

} // namespace

int32_t sineSample(uint64_t index, double phaseStep, int32_t amplitude, double scaling)
{
    return truncToInt32(amplitude * std::sin(static_cast<double>(index) * phaseStep) * scaling);
}

void sineSamples(uint64_t first, double phaseStep, int32_t amplitude, double scaling, std::span<int32_t> out)
{
    const double reach = static_cast<double>(first + out.size()) * std::abs(phaseStep);
    const double peak = std::abs(amplitude * scaling);
    if (!(reach < largestArgument) || !(peak <= largestAmplitude)) {
        for (size_t j = 0; j < out.size(); ++j)
            out[j] = sineSample(first + j, phaseStep, amplitude, scaling);
        return;
    }
    const double margin = peak * errorBound;
    const Products polynomial = products();
    double block[blockSize];
    for (size_t start = 0; start < out.size(); start += blockSize) {
        const int count = static_cast<int>(std::min<size_t>(blockSize, out.size() - start));
        polynomial(static_cast<double>(first + start), phaseStep, amplitude, scaling, count, block);
        for (int j = 0; j < count; ++j) {
            const double product = block[j];
            const auto truncated = static_cast<int32_t>(product);
            const double fraction = std::abs(product - truncated);
            out[start + j] = fraction > margin && fraction < 1.0 - margin
                                 ? truncated
                                 : sineSample(first + start + j, phaseStep, amplitude, scaling);
        }
    }
}

} // namespace acq_sim::analog_math
