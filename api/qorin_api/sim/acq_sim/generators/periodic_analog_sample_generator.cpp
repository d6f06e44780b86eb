#include "qorin_api/sim/acq_sim/generators/periodic_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"
#include "qorin_api/sim/acq_sim/generators/generator_params.h"

#include <boost/lexical_cast.hpp>

namespace acq_sim {

PeriodicAnalogSampleGenerator::PeriodicAnalogSampleGenerator(const ScanEntries& entries,
                                                             IfDataGeneratorTimeBase& timeBase)
    : SampleGeneratorBase(entries, timeBase),
      wave_(entries_.front(), analog_math::channelClassFrequency(entries_.front().ChannelNr))
{
}

void PeriodicAnalogSampleGenerator::generate(MeasurementBuffer& buffer, int32_t scans)
{
    walkAnalogSamples(buffer, scans, wave_.mask,
                      [this](uint64_t first, std::span<int32_t> values) { samples(first, values); });
}

bool PeriodicAnalogSampleGenerator::hasParam(const std::string& key) const
{
    return AnalogWave::hasKey(key);
}

std::string PeriodicAnalogSampleGenerator::getParam(const std::string& key) const
{
    return wave_.get(key);
}

bool PeriodicAnalogSampleGenerator::setParam(const std::string& key, const std::string& value)
{
    try {
        if (!AnalogWave::isFrequencyKey(key))
            return wave_.setAmplitudeOrScaling(key, value);
        const double frequency = params::parseDouble(value);
        if (!acceptsFrequency(frequency))
            return false;
        wave_.frequency = frequency;
        frequencyChanged();
        return true;
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
}

} // namespace acq_sim
