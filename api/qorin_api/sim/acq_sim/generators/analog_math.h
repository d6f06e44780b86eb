#pragma once

#include <cstdint>

// Arithmetic shared by the analog generators.
namespace acq_sim::analog_math {

constexpr double twoPi = 6.283185307179586;

// Toward zero, saturating at the 32-bit range; NaN gives 0.
int32_t truncToInt32(double value);
// Nearest, halves away from zero, then as truncToInt32.
int32_t roundToInt32(double value);
// Radians per sample of a wave of the frequency; 0 at a sample rate of 0.
double phaseStep(uint32_t sampleRate, double frequency);
// Seconds per sample; 0 at a sample rate of 0.
double samplePeriod(uint32_t sampleRate);
// Default frequency of channel c: rate / ((c + 1) * 20) for odd c, rate / ((c + 1) * 100) for
// even c, integer division.
double channelFrequency(uint32_t channel, uint32_t sampleRate);
// The channel number read as signed, mod 3 (negative for numbers of 2^31 and more).
int32_t channelClass(uint32_t channel);
// 0.1, 0.2 or 0.5 by the channel class; 1.0 for a negative class.
double channelClassFrequency(uint32_t channel);

} // namespace acq_sim::analog_math
