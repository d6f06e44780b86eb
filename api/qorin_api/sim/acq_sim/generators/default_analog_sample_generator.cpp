/*
 * Produces a sine whose shape comes from the wave settings and whose phase step is kept ready in
 * turns_. generate passes sample indexes to the virtual samples, so a derived class changes the
 * signal without touching the buffer walk. A frequency change has to go through updatePhaseSteps,
 * because the samples read turns_ and not the frequency itself.
 */
#include "qorin_api/sim/acq_sim/generators/default_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"
#include "qorin_api/sim/acq_sim/generators/generator_params.h"
#include "qorin_api/sim/acq_sim/generators/sine_samples.h"

namespace acq_sim {

// turns_ reads wave_.frequency, so wave_ has to stay declared before it in the class.
DefaultAnalogSampleGenerator::DefaultAnalogSampleGenerator(const ScanEntries& entries,
                                                           IfDataGeneratorTimeBase& timeBase)
    : SampleGeneratorBase(entries, timeBase),
      wave_(entries_.front(), analog_math::channelFrequency(entries_.front().ChannelNr, timeBase.sampleRate())),
      turns_(analog_math::phaseStep(timeBase.sampleRate(), wave_.frequency))
{
}

int32_t DefaultAnalogSampleGenerator::sample(uint64_t index) const
{
    return analog_math::sineSample(index, turns_.phaseStep, wave_.amplitude, wave_.scaling);
}

void DefaultAnalogSampleGenerator::samples(uint64_t first, std::span<int32_t> values) const
{
    analog_math::sineSamples(turns_, first, wave_.amplitude, wave_.scaling, values);
}

void DefaultAnalogSampleGenerator::generate(MeasurementBuffer& buffer, int32_t scans)
{
    walkAnalogSamples(buffer, scans, wave_.mask,
                      [this](uint64_t first, std::span<int32_t> values) { samples(first, values); });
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
    // Written as a negation so that NaN, which fails every comparison, is refused as well. A
    // frequency of 0 passes and gives a phase step of 0.
    if (!(wave_.frequency >= 0))
        return false;
    updatePhaseSteps();
    return true;
}

void DefaultAnalogSampleGenerator::updatePhaseSteps()
{
    // The sample rate is read here and in the constructor, not for each block.
    turns_ = analog_math::SineTurns(analog_math::phaseStep(timeBase_.sampleRate(), wave_.frequency));
}

} // namespace acq_sim
