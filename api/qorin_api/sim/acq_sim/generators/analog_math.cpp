/*
 * Turns sample rates, channel numbers and doubles into the numbers the analog generators work
 * with. The functions keep no state, and roundToInt32 relies on truncToInt32 for its range
 * handling.
 */
#include "qorin_api/sim/acq_sim/generators/analog_math.h"

#include <cmath>
#include <limits>

namespace acq_sim::analog_math {

int32_t truncToInt32(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t roundToInt32(double value)
{
    return truncToInt32(std::round(value));
}

double phaseStep(uint32_t sampleRate, double frequency)
{
    if (sampleRate == 0)
        return 0.0;
    // A frequency of 0 divides to infinity and so gives a step of 0; 10 at a rate of 1000 gives
    // twoPi / 100.
    return twoPi / (static_cast<double>(sampleRate) / frequency);
}

double samplePeriod(uint32_t sampleRate)
{
    return sampleRate == 0 ? 0.0 : 1.0 / static_cast<double>(sampleRate);
}

double channelFrequency(uint32_t channel, uint32_t sampleRate)
{
    // 64-bit divisor: channel numbers near 2^32 would wrap it to 0.
    const uint64_t factor = channel % 2 == 1 ? 20 : 100;
    // Channel 1 at rate 10000 has the divisor 2 * 20 = 40 and gets 250; a rate below the divisor
    // gives 0.
    const uint64_t divisor = (uint64_t {channel} + 1) * factor;
    return static_cast<double>(sampleRate / divisor);
}

int32_t channelClass(uint32_t channel)
{
    return static_cast<int32_t>(channel) % 3;
}

double channelClassFrequency(uint32_t channel)
{
    switch (channelClass(channel)) {
    case 0:
        return 0.1;
    case 1:
        return 0.2;
    case 2:
        return 0.5;
    default:
        return 1.0;
    }
}

} // namespace acq_sim::analog_math
