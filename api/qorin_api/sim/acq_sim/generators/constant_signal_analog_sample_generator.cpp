/*
 * Fills a block with one repeated sample, the product of amplitude and value rounded to an
 * integer. The constructor takes the starting amplitude and the write mask from the first entry's
 * data size, and setParam changes amplitude or value for the blocks generated afterwards. No
 * position is kept between blocks, so reset has nothing to restore.
 */
#include "qorin_api/sim/acq_sim/generators/constant_signal_analog_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/analog_math.h"
#include "qorin_api/sim/acq_sim/generators/generator_params.h"
#include "qorin_api/sim/acq_sim/generators/sample_store.h"

#include <boost/lexical_cast.hpp>

namespace acq_sim {

namespace {
constexpr const char* constantAmplitudeKey = "SIGNAL_AMPLITUDE";
constexpr const char* constantValueKey = "SIGNAL_VALUE";
} // namespace

ConstantSignalAnalogSampleGenerator::ConstantSignalAnalogSampleGenerator(const ScanEntries& entries,
                                                                         IfDataGeneratorTimeBase& timeBase)
    : SampleGeneratorBase(entries, timeBase)
{
    const AnalogWidth width = analogWidth(firstEntry().DataSize);
    mask_ = width.mask;
    amplitude_ = width.amplitude;
}

void ConstantSignalAnalogSampleGenerator::generate(MeasurementBuffer& buffer, int32_t scans)
{
    if (scans <= 0 || !writable(buffer))
        return;
    const AnalogSampleStore store(firstEntry().DataSize, mask_);
    // Computed once, as neither factor changes within a block: amplitude 1000 and value 0.2506
    // give 250.6, stored as 251. A product beyond the 32-bit range is held at the limit.
    const int32_t sample = analog_math::roundToInt32(amplitude_ * value_);
    MeasurementBuffer::Cursor position = firstEntryPosition(buffer, firstEntry());
    for (int32_t k = 0; k < scans; ++k) {
        store(position, sample);
        position.advance(buffer.scanSize());
    }
}

bool ConstantSignalAnalogSampleGenerator::hasParam(const std::string& key) const
{
    return params::keyMatches(key, constantAmplitudeKey) || params::keyMatches(key, constantValueKey);
}

std::string ConstantSignalAnalogSampleGenerator::getParam(const std::string& key) const
{
    if (params::keyMatches(key, constantAmplitudeKey))
        return std::to_string(amplitude_);
    if (params::keyMatches(key, constantValueKey))
        return params::formatDouble(value_);
    return {};
}

bool ConstantSignalAnalogSampleGenerator::setParam(const std::string& key, const std::string& value)
{
    // Each parse runs before its assignment, so text that does not parse leaves the old setting
    // and drops through to the final return.
    try {
        if (params::keyMatches(key, constantAmplitudeKey)) {
            amplitude_ = analog_math::truncToInt32(params::parseDouble(value));
            return true;
        }
        if (params::keyMatches(key, constantValueKey)) {
            value_ = params::parseDouble(value);
            return true;
        }
    } catch (const boost::bad_lexical_cast&) {
    }
    // An unknown key and an unparsable value give the same answer; hasParam tells them apart.
    return false;
}

} // namespace acq_sim
