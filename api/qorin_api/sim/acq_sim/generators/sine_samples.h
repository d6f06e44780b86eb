#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace acq_sim::analog_math {

// The sine generator's sample: amplitude * sin(index * phaseStep) * scaling in double, the
// index converted as an unsigned 64-bit value, truncated toward zero to 32 bits.
int32_t sineSample(uint64_t index, double phaseStep, int32_t amplitude, double scaling);

// sineSample for the indices first, first + 1, ... into out, every value bit for bit the
// same. A vectorisable sine, turned from the C library's sine and cosine of each block's first
// angle, answers where its error bound cannot move the value across an integer; the C
// library's sin answers the rest (a few in a million samples, and spans whose arguments or
// amplitudes lie outside what the bound covers).
void sineSamples(uint64_t first, double phaseStep, int32_t amplitude, double scaling, std::span<int32_t> out);

// The turns a run of sine samples rotates by for one phase step: by 0 .. 63 steps within a
// block of 64 samples, and by a whole block. Prepared once where the step stays, as a
// generator's does.
struct SineTurns {
    static constexpr int blockSize = 64;

    explicit SineTurns(double phaseStep);

    double phaseStep;
    // Of j * phaseStep.
    std::array<double, blockSize> sine;
    std::array<double, blockSize> cosine;
    // Of blockSize * phaseStep.
    double blockSine;
    double blockCosine;
};

// sineSamples with the turns of its phase step prepared.
void sineSamples(const SineTurns& turns, uint64_t first, int32_t amplitude, double scaling, std::span<int32_t> out);

// The vector widths the rotation runs at; sineSamples takes the widest the processor has. Every
// width gives the same values.
enum class SineLanes { one, four, eight };
bool sineLanesSupported(SineLanes lanes);
// sineSamples at a width sineLanesSupported admits.
void sineSamples(SineLanes lanes, uint64_t first, double phaseStep, int32_t amplitude, double scaling,
                 std::span<int32_t> out);
void sineSamples(SineLanes lanes, const SineTurns& turns, uint64_t first, int32_t amplitude, double scaling,
                 std::span<int32_t> out);

} // namespace acq_sim::analog_math
