#include "qorin_api/sim/acq_sim/generators/impulse_train_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"

#include <cmath>

namespace acq_sim {

ImpulseTrainAnalogSampleGenerator::ImpulseTrainAnalogSampleGenerator(const ScanEntries& entries,
                                                                     IfDataGeneratorTimeBase& timeBase)
    : PeriodicAnalogSampleGenerator(entries, timeBase)
{
    const int32_t channelClass = analog_math::channelClass(firstEntry().ChannelNr);
    if (channelClass == 1)
        wave_.amplitude /= 2;
    else if (channelClass == 2)
        wave_.amplitude /= 4;
    frequencyChanged();
}

void ImpulseTrainAnalogSampleGenerator::frequencyChanged()
{
    // At least one sample: a sample rate of 0 or a frequency above it would give 0.
    const double samples = std::round(static_cast<double>(timeBase_.sampleRate()) / wave_.frequency);
    if (!(samples >= 1.0))
        period_ = 1;
    else if (samples >= 18446744073709551615.0)
        period_ = UINT64_MAX;
    else
        period_ = static_cast<uint64_t>(samples);
}

int32_t ImpulseTrainAnalogSampleGenerator::sample(uint64_t index) const
{
    const double value = index % period_ == 0 ? wave_.amplitude : 0;
    return analog_math::roundToInt32(value * wave_.scaling);
}

void ImpulseTrainAnalogSampleGenerator::samples(uint64_t first, std::span<int32_t> values) const
{
    // The two values the train takes, and a phase counted on instead of a division per sample.
    const int32_t impulse = analog_math::roundToInt32(wave_.amplitude * wave_.scaling);
    const int32_t rest = analog_math::roundToInt32(0.0 * wave_.scaling);
    uint64_t phase = first % period_;
    for (int32_t& value : values) {
        value = phase == 0 ? impulse : rest;
        if (++phase == period_)
            phase = 0;
    }
}

} // namespace acq_sim
