#include "qorin_api/sim/acq_sim/generators/default_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"
#include "qorin_api/sim/acq_sim/generators/generator_params.h"

#include <cmath>

namespace acq_sim {

DefaultAnalogSampleGenerator::DefaultAnalogSampleGenerator(const ScanEntries& entries,
                                                           IfDataGeneratorTimeBase& timeBase)
    : SampleGeneratorBase(entries, timeBase),
      wave_(entries_.front(), analog_math::channelFrequency(entries_.front().ChannelNr, timeBase.sampleRate())),
      phaseStep_(analog_math::phaseStep(timeBase.sampleRate(), wave_.frequency))
{
}

int32_t DefaultAnalogSampleGenerator::sample(uint64_t index) const
{
    return analog_math::truncToInt32(wave_.amplitude * std::sin(static_cast<double>(index) * phaseStep_) *
                                     wave_.scaling);
}

void DefaultAnalogSampleGenerator::generate(MeasurementBuffer& buffer, int32_t scans)
{
    walkAnalogSamples(buffer, scans, wave_.mask, [this](uint64_t index) { return sample(index); });
}

bool DefaultAnalogSampleGenerator::hasParam(const std::string& key) const
{
    return AnalogWave::hasKey(key);
}

std::string DefaultAnalogSampleGenerator::getParam(const std::string& key) const
{
    return wave_.get(key);
}

bool DefaultAnalogSampleGenerator::setParam(const std::string& key, const std::string& value)
{
    if (!AnalogWave::isFrequencyKey(key))
        return wave_.setAmplitudeOrScaling(key, value);
    wave_.frequency = params::parseDouble(value);
    if (!(wave_.frequency >= 0))
        return false;
    updatePhaseSteps();
    return true;
}

void DefaultAnalogSampleGenerator::updatePhaseSteps()
{
    phaseStep_ = analog_math::phaseStep(timeBase_.sampleRate(), wave_.frequency);
}

} // namespace acq_sim
