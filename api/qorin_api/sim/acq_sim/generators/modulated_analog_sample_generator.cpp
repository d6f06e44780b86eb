#include "qorin_api/sim/acq_sim/generators/modulated_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"
#include "qorin_api/sim/acq_sim/generators/generator_params.h"

namespace acq_sim {

namespace {
constexpr const char* modFrequencyKey = "SIGNAL_MOD_FREQUENCY";
} // namespace

ModulatedAnalogSampleGenerator::ModulatedAnalogSampleGenerator(const ScanEntries& entries,
                                                               IfDataGeneratorTimeBase& timeBase)
    : DefaultAnalogSampleGenerator(entries, timeBase)
{
    modFrequency_ = wave_.frequency / ((static_cast<double>(firstEntry().ChannelNr) + 1.0) * 100.0);
    modPhaseStep_ = analog_math::phaseStep(timeBase_.sampleRate(), modFrequency_);
}

bool ModulatedAnalogSampleGenerator::hasParam(const std::string& key) const
{
    return params::keyMatches(key, modFrequencyKey) || DefaultAnalogSampleGenerator::hasParam(key);
}

std::string ModulatedAnalogSampleGenerator::getParam(const std::string& key) const
{
    if (params::keyMatches(key, modFrequencyKey))
        return params::formatDouble(modFrequency_);
    return DefaultAnalogSampleGenerator::getParam(key);
}

bool ModulatedAnalogSampleGenerator::setParam(const std::string& key, const std::string& value)
{
    if (params::keyMatches(key, modFrequencyKey)) {
        modFrequency_ = params::parseDouble(value);
        if (!(modFrequency_ >= 0))
            return false;
        updatePhaseSteps();
        return true;
    }
    return DefaultAnalogSampleGenerator::setParam(key, value);
}

void ModulatedAnalogSampleGenerator::updatePhaseSteps()
{
    DefaultAnalogSampleGenerator::updatePhaseSteps();
    modPhaseStep_ = analog_math::phaseStep(timeBase_.sampleRate(), modFrequency_);
}

} // namespace acq_sim
