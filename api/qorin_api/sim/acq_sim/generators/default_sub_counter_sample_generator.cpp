/*
 * Writes two alternating tag words, each combined with one configurable value, into the entries of
 * a block. The value is the only state, so blocks do not depend on one another.
 */
#include "qorin_api/sim/acq_sim/generators/default_sub_counter_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/generator_params.h"
#include "qorin_api/sim/acq_sim/generators/sample_store.h"

namespace acq_sim {

namespace {
constexpr const char* subCounterKey = "SET_SUBCOUNTER_VALUE";
} // namespace

DefaultSubCounterSampleGenerator::DefaultSubCounterSampleGenerator(const ScanEntries& entries,
                                                                   IfDataGeneratorTimeBase& timeBase)
    : SampleGeneratorBase(entries, timeBase)
{
}

void DefaultSubCounterSampleGenerator::generate(MeasurementBuffer& buffer, int32_t scans)
{
    const auto value = static_cast<uint32_t>(value_);
    walkEntries(buffer, scans, 0, [&](const MeasurementBuffer::Cursor& at, uint64_t, uint64_t k) {
        // With the default value of 80 the words are 0x50000050 and 0x20000050. The value is not
        // masked, so one that uses bits 28 to 31 merges with the tag.
        storeWord32(at, (k % 2 == 0 ? 0x50000000u : 0x20000000u) | value);
    });
}

bool DefaultSubCounterSampleGenerator::hasParam(const std::string& key) const
{
    return params::keyMatches(key, subCounterKey);
}

std::string DefaultSubCounterSampleGenerator::getParam(const std::string& key) const
{
    return hasParam(key) ? std::to_string(value_) : std::string();
}

bool DefaultSubCounterSampleGenerator::setParam(const std::string& key, const std::string& value)
{
    if (!hasParam(key))
        return false;
    // A throw from the parse leaves the previous value in place.
    value_ = params::parseInt32(value);
    return true;
}

} // namespace acq_sim
