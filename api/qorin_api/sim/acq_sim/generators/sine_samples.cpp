#include "qorin_api/sim/acq_sim/generators/sine_samples.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace acq_sim::analog_math {

namespace {

// Adding and subtracting it rounds a double below 2^51 to the nearest integer.
constexpr double roundingShift = 0x1.8p52;

// Arguments up to 2^30 keep what rounding adds to an angle below 2^-23, so that its square,
// the part of the rotation's correction left out, stays below 2^-47.
constexpr double largestArgument = 0x1p30;
constexpr uint64_t largestExactIndex = uint64_t {1} << 53;
// Amplitudes up to 2^30 keep the products far from the 32-bit limits.
constexpr double largestAmplitude = 0x1p30;
// The rotated sine and the C library's differ by far less than 2^-40 (the rotation by below
// 1e-13: the C library's sine and cosine of an angle and of the steps, 64 steps of the table's
// recurrence, 15 of the blocks' turns, the left-out square; the library below 1e-15): a product
// farther than amplitude * 2^-40 from every integer truncates the same either way.
constexpr double errorBound = 0x1p-40;

constexpr int blockSize = SineTurns::blockSize;
// 0, 1, 2 ... as doubles: the lanes then stay doubles from the index on.
constexpr std::array<double, blockSize> blockOffsets = [] {
    std::array<double, blockSize> offsets {};
    for (int j = 0; j < blockSize; ++j)
        offsets[j] = j;
    return offsets;
}();

// The sine and cosine of an angle.
struct Turn {
    double sine;
    double cosine;
};

// The sine and cosine of the exact product index * step, not of its rounding: the part the
// rounding dropped (an FMA gives it exactly) turns the C library's values to first order.
Turn turnAt(double index, double step)
{
    const double angle = index * step;
    const double dropped = std::fma(index, step, -angle);
    const double sine = std::sin(angle);
    const double cosine = std::cos(angle);
    return {sine + dropped * cosine, cosine - dropped * sine};
}

// The angle's turn turned further by another's.
Turn rotate(Turn angle, Turn by)
{
    return {angle.sine * by.cosine + angle.cosine * by.sine, angle.cosine * by.cosine - angle.sine * by.sine};
}

// A block's first turn rotated from the block before loses a few units of the last place;
// every so many blocks it starts afresh from the C library.
constexpr size_t blocksPerLibraryTurn = 16;

// Within margin of its nearest integer (or NaN), a product's truncation could differ from the
// C library's.
[[gnu::always_inline]] inline bool nearInteger(double product, double margin)
{
    const double nearest = (product + roundingShift) - roundingShift;
    return !(std::abs(product - nearest) > margin);
}

// out[j] = amplitude * sin(x) * scaling truncated, for x = (base + j) * step rounded as the
// single sample rounds it, j = 0 .. count - 1: the block's first turn rotated by the table's,
// then corrected by what the rounding of x added to the exact angle. Branch-free, so that the
// compiler vectorises it; products[j] keeps the product. Answers whether any product lies
// within margin of an integer. The products truncate in a second pass, so that a vector holds
// as many lanes as the registers allow.
[[gnu::always_inline]] inline bool rotatedSamples(double base, double step, Turn first, const SineTurns& turns,
                                                  double amplitude, double scaling, double margin, int count,
                                                  double* products, int32_t* out)
{
    int64_t near = 0;
    for (int j = 0; j < count; ++j) {
        const double index = base + blockOffsets[j];
        const double x = index * step;
        // x less the exact angle: sin(x) = sin(angle + excess) to first order.
        const double excess = -std::fma(index, step, -x);
        const double sine = first.sine * turns.cosine[j] + first.cosine * turns.sine[j];
        const double cosine = first.cosine * turns.cosine[j] - first.sine * turns.sine[j];
        const double value = sine + excess * cosine;
        const double product = amplitude * value * scaling;
        near |= static_cast<int64_t>(nearInteger(product, margin));
        products[j] = product;
    }
    for (int j = 0; j < count; ++j)
        out[j] = static_cast<int32_t>(products[j]);
    return near != 0;
}

using Samples = bool (*)(double base, double step, Turn first, const SineTurns& turns, double amplitude,
                         double scaling, double margin, int count, double* products, int32_t* out);

[[gnu::target("avx2,fma")]] bool wideSamples(double base, double step, Turn first, const SineTurns& turns,
                                             double amplitude, double scaling, double margin, int count,
                                             double* products, int32_t* out)
{
    return rotatedSamples(base, step, first, turns, amplitude, scaling, margin, count, products, out);
}

// Eight lanes: the same operations, so the same values.
[[gnu::target("avx512f,avx512dq,avx512vl,fma")]] bool widestSamples(double base, double step, Turn first,
                                                                   const SineTurns& turns, double amplitude,
                                                                   double scaling, double margin, int count,
                                                                   double* products, int32_t* out)
{
    return rotatedSamples(base, step, first, turns, amplitude, scaling, margin, count, products, out);
}

bool baselineSamples(double base, double step, Turn first, const SineTurns& turns, double amplitude, double scaling,
                     double margin, int count, double* products, int32_t* out)
{
    return rotatedSamples(base, step, first, turns, amplitude, scaling, margin, count, products, out);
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

SineTurns::SineTurns(double step) : phaseStep(step), sine {}, cosine {}
{
    const Turn unit = turnAt(1.0, step);
    Turn turn {0.0, 1.0};
    for (int j = 0; j < blockSize; ++j) {
        sine[j] = turn.sine;
        cosine[j] = turn.cosine;
        turn = rotate(turn, unit);
    }
    const Turn block = turnAt(blockSize, step);
    blockSine = block.sine;
    blockCosine = block.cosine;
}

void sineSamples(uint64_t first, double phaseStep, int32_t amplitude, double scaling, std::span<int32_t> out)
{
    sineSamples(widestLanes(), SineTurns(phaseStep), first, amplitude, scaling, out);
}

void sineSamples(const SineTurns& turns, uint64_t first, int32_t amplitude, double scaling, std::span<int32_t> out)
{
    sineSamples(widestLanes(), turns, first, amplitude, scaling, out);
}

void sineSamples(SineLanes lanes, uint64_t first, double phaseStep, int32_t amplitude, double scaling,
                 std::span<int32_t> out)
{
    sineSamples(lanes, SineTurns(phaseStep), first, amplitude, scaling, out);
}

void sineSamples(SineLanes lanes, const SineTurns& turns, uint64_t first, int32_t amplitude, double scaling,
                 std::span<int32_t> out)
{
    const double phaseStep = turns.phaseStep;
    // Indices below 2^53 are exact doubles, and so is base + j in the rotation's loop.
    const bool exactIndices = first < largestExactIndex && out.size() < largestExactIndex - first;
    const double reach = static_cast<double>(first + out.size()) * std::abs(phaseStep);
    const double peak = std::abs(amplitude * scaling);
    if (!exactIndices || !(reach < largestArgument) || !(peak <= largestAmplitude)) {
        for (size_t j = 0; j < out.size(); ++j)
            out[j] = sineSample(first + j, phaseStep, amplitude, scaling);
        return;
    }
    const double margin = peak * errorBound;
    const Samples rotated = samplesAt(lanes);
    const Turn blockTurn {turns.blockSine, turns.blockCosine};
    double products[blockSize];
    Turn blockFirst {};
    for (size_t start = 0, block = 0; start < out.size(); start += blockSize, ++block) {
        const int count = static_cast<int>(std::min<size_t>(blockSize, out.size() - start));
        int32_t* const samples = out.data() + start;
        const auto base = static_cast<double>(first + start);
        // The C library's sine and cosine now and then, the rotation by a block in between.
        blockFirst = block % blocksPerLibraryTurn == 0 ? turnAt(base, phaseStep) : rotate(blockFirst, blockTurn);
        if (!rotated(base, phaseStep, blockFirst, turns, amplitude, scaling, margin, count, products, samples))
            continue;
        for (int j = 0; j < count; ++j) {
            if (nearInteger(products[j], margin))
                samples[j] = sineSample(first + start + j, phaseStep, amplitude, scaling);
        }
    }
}

} // namespace acq_sim::analog_math
