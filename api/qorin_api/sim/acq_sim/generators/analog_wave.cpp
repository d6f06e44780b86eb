/*
 * Maps the three text keys onto the fields of a wave generator's settings, for reading and for
 * writing. Amplitude and scaling factor are written here, while a new frequency is left to the
 * owning generator, which has a phase step to renew with it.
 */
#include "qorin_api/sim/acq_sim/generators/analog_wave.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"
#include "qorin_api/sim/acq_sim/generators/generator_params.h"
#include "qorin_api/sim/acq_sim/generators/sample_store.h"

namespace acq_sim {

namespace {
constexpr const char* waveFrequencyKey = "SIGNAL_FREQUENCY";
constexpr const char* waveAmplitudeKey = "SIGNAL_AMPLITUDE";
constexpr const char* waveScalingKey = "SCALING_FACTOR";
} // namespace

AnalogWave::AnalogWave(const acq_common::ScanEntry& firstEntry, double frequency)
    : mask(analogWidth(firstEntry.DataSize).mask), amplitude(analogWidth(firstEntry.DataSize).amplitude),
      frequency(frequency)
{
}

bool AnalogWave::hasKey(const std::string& key)
{
    return isFrequencyKey(key) || params::keyMatches(key, waveAmplitudeKey) || params::keyMatches(key, waveScalingKey);
}

bool AnalogWave::isFrequencyKey(const std::string& key)
{
    return params::keyMatches(key, waveFrequencyKey);
}

std::string AnalogWave::get(const std::string& key) const
{
    if (isFrequencyKey(key))
        return params::formatDouble(frequency);
    if (params::keyMatches(key, waveAmplitudeKey))
        return std::to_string(amplitude);
    if (params::keyMatches(key, waveScalingKey))
        return params::formatDouble(scaling);
    return {};
}

bool AnalogWave::setAmplitudeOrScaling(const std::string& key, const std::string& value)
{
    if (params::keyMatches(key, waveAmplitudeKey)) {
        // Parsing comes before the assignment, so a throw leaves the old amplitude in place.
        // "12.9" is stored as 12, and a value beyond the 32-bit range as the nearest limit.
        amplitude = analog_math::truncToInt32(params::parseDouble(value));
        return true;
    }
    if (params::keyMatches(key, waveScalingKey)) {
        scaling = params::parseDouble(value);
        return true;
    }
    // The frequency key ends here too, so a caller has to handle it before calling.
    return false;
}

} // namespace acq_sim
