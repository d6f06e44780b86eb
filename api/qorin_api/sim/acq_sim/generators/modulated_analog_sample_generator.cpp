#include "qorin_api/sim/acq_sim/generators/modulated_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"
#include "qorin_api/sim/acq_sim/generators/generator_params.h"

#include <cmath>

namespace acq_sim {

namespace {
constexpr const char* modFrequencyKey = "SIGNAL_MOD_FREQUENCY";
} // namespace

ModulatedAnalogSampleGenerator::ModulatedAnalogSampleGenerator(const ScanEntries& entries,
                                                               IfDataGeneratorTimeBase& timeBase)
    : DefaultAnalogSampleGenerator(entries, timeBase)
{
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

int32_t ModulatedAnalogSampleGenerator::sample(uint64_t index) const
{
    if (modPhaseStep_ == 0.0)
        return DefaultAnalogSampleGenerator::sample(index);
    const auto i = static_cast<double>(index);
    const double envelope = 0.5 * (1.0 + std::cos(i * modPhaseStep_));
    return analog_math::truncToInt32(wave_.amplitude * std::sin(i * turns_.phaseStep) * envelope * wave_.scaling);
}

void ModulatedAnalogSampleGenerator::samples(uint64_t first, std::span<int32_t> values) const
{
    // Unmodulated, the sine's fast run.
    if (modPhaseStep_ == 0.0) {
        DefaultAnalogSampleGenerator::samples(first, values);
        return;
    }
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = sample(first + k);
}

void ModulatedAnalogSampleGenerator::updatePhaseSteps()
{
    DefaultAnalogSampleGenerator::updatePhaseSteps();
    modPhaseStep_ = analog_math::phaseStep(timeBase_.sampleRate(), modFrequency_);
}

} // namespace acq_sim
