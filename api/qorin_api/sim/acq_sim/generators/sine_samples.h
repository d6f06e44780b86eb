#pragma once

#include <cstdint>
#include <span>

namespace acq_sim::analog_math {

// The sine generator's sample: amplitude * sin(index * phaseStep) * scaling in double, the
// index converted as an unsigned 64-bit value, truncated toward zero to 32 bits.
int32_t sineSample(uint64_t index, double phaseStep, int32_t amplitude, double scaling);

// sineSample for the indices first, first + 1, ... into out, every value bit for bit the
// same. A vectorisable polynomial sine answers where its error bound cannot move the value
// across an integer; the C library's sin answers the rest (a few in a million samples, and
// spans whose arguments or amplitudes lie outside what the bound covers).
void sineSamples(uint64_t first, double phaseStep, int32_t amplitude, double scaling, std::span<int32_t> out);

// The vector widths the series runs at; sineSamples takes the widest the processor has. Every
// width gives the same values.
enum class SineLanes { one, four, eight };
bool sineLanesSupported(SineLanes lanes);
// sineSamples at a width sineLanesSupported admits.
void sineSamples(SineLanes lanes, uint64_t first, double phaseStep, int32_t amplitude, double scaling,
                 std::span<int32_t> out);

} // namespace acq_sim::analog_math
