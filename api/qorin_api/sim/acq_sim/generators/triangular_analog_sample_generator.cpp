/*
 * Computes a triangle wave directly from the sample index, without state between calls, on top of
 * the sawtooth generator's wave settings.
 */
#include "qorin_api/sim/acq_sim/generators/triangular_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"

#include <cmath>

namespace acq_sim {

TriangularAnalogSampleGenerator::TriangularAnalogSampleGenerator(const ScanEntries& entries,
                                                                 IfDataGeneratorTimeBase& timeBase)
    : SawtoothAnalogSampleGenerator(entries, timeBase)
{
}

int32_t TriangularAnalogSampleGenerator::sample(uint64_t index) const
{
    const double t = static_cast<double>(index) * samplePeriod_;
    const double period = 1.0 / wave_.frequency;
    // With period P, the bracket is P/4 at the start, 0 at P/4 and -P/4 at P/2; multiplying by 4
    // and the frequency turns that into 1, 0 and -1 times the amplitude.
    return analog_math::roundToInt32((std::abs(std::fmod(t, period) - 0.5 * period) - 0.25 * period) * 4.0 *
                                     wave_.amplitude * wave_.frequency * wave_.scaling);
}

void TriangularAnalogSampleGenerator::samples(uint64_t first, std::span<int32_t> values) const
{
    // The qualified name bypasses virtual dispatch, so a subclass overriding sample must override
    // samples too.
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = TriangularAnalogSampleGenerator::sample(first + k);
}

} // namespace acq_sim
