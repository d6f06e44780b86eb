/*
 * Computes a sawtooth directly from the absolute sample index, so single samples and runs agree.
 * The cached seconds per sample are refreshed by frequencyChanged.
 */
#include "qorin_api/sim/acq_sim/generators/sawtooth_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"

#include <cmath>

namespace acq_sim {

SawtoothAnalogSampleGenerator::SawtoothAnalogSampleGenerator(const ScanEntries& entries,
                                                             IfDataGeneratorTimeBase& timeBase)
    : PeriodicAnalogSampleGenerator(entries, timeBase), samplePeriod_(analog_math::samplePeriod(timeBase.sampleRate()))
{
}

void SawtoothAnalogSampleGenerator::frequencyChanged()
{
    samplePeriod_ = analog_math::samplePeriod(timeBase_.sampleRate());
}

int32_t SawtoothAnalogSampleGenerator::sample(uint64_t index) const
{
    const double x = static_cast<double>(index) * samplePeriod_ * wave_.frequency;
    // x - floor(x + 0.5) stays in [-0.5, 0.5): x = 0.4999 gives 0.4999, x = 0.5 jumps to -0.5,
    // that is -amplitude * scaling.
    return analog_math::roundToInt32(2.0 * wave_.amplitude * (x - std::floor(x + 0.5)) * wave_.scaling);
}

void SawtoothAnalogSampleGenerator::samples(uint64_t first, std::span<int32_t> values) const
{
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = SawtoothAnalogSampleGenerator::sample(first + k);
}

} // namespace acq_sim
