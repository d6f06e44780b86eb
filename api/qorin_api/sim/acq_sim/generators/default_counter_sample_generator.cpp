/*
 * Writes a running counter, divided for output, into the entries of each scan. generate takes
 * counter_ from where the last block left it, and setParam changes step and divider without
 * touching the count. With increment 3 and divider 2 the counter runs 0, 3, 6, 9 and the words are
 * 0, 1, 3, 4.
 */
#include "qorin_api/sim/acq_sim/generators/default_counter_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/generator_params.h"
#include "qorin_api/sim/acq_sim/generators/sample_store.h"

namespace acq_sim {

namespace {
constexpr const char* incrementKey = "SET_INCREMENT";
constexpr const char* dividerKey = "SET_DIVIDER";

// Truncating division that neither divides by 0 nor overflows at INT32_MIN / -1.
int32_t dividedCount(int32_t counter, int32_t divider)
{
    if (divider == 0)
        return counter;
    // Negating in unsigned arithmetic wraps, so INT32_MIN stays INT32_MIN where the signed
    // division would overflow.
    if (divider == -1)
        return static_cast<int32_t>(0u - static_cast<uint32_t>(counter));
    return counter / divider;
}
} // namespace

DefaultCounterSampleGenerator::DefaultCounterSampleGenerator(const ScanEntries& entries,
                                                             IfDataGeneratorTimeBase& timeBase)
    : SampleGeneratorBase(entries, timeBase)
{
}

void DefaultCounterSampleGenerator::reset()
{
    // Returns increment and divider to their defaults along with the count, so parameters set
    // earlier have to be set again after a reset.
    counter_ = 0;
    increment_ = 1;
    divider_ = 1;
}

void DefaultCounterSampleGenerator::generate(MeasurementBuffer& buffer, int32_t scans)
{
    walkEntries(buffer, scans, 0, [&](const MeasurementBuffer::Cursor& at, uint64_t, uint64_t) {
        storeWord32(at, static_cast<uint32_t>(dividedCount(counter_, divider_)));
        // The sum is taken unsigned because signed overflow is undefined; INT32_MAX plus 1 carries
        // on at INT32_MIN. It follows the store, so the first word after a reset is 0.
        counter_ = static_cast<int32_t>(static_cast<uint32_t>(counter_) + static_cast<uint32_t>(increment_));
    });
}

bool DefaultCounterSampleGenerator::hasParam(const std::string& key) const
{
    return params::keyMatches(key, incrementKey) || params::keyMatches(key, dividerKey);
}

std::string DefaultCounterSampleGenerator::getParam(const std::string& key) const
{
    if (params::keyMatches(key, incrementKey))
        return std::to_string(increment_);
    if (params::keyMatches(key, dividerKey))
        return std::to_string(divider_);
    return {};
}

bool DefaultCounterSampleGenerator::setParam(const std::string& key, const std::string& value)
{
    if (params::keyMatches(key, incrementKey)) {
        increment_ = params::parseInt32(value);
        return true;
    }
    if (params::keyMatches(key, dividerKey)) {
        const int32_t divider = params::parseInt32(value);
        // Refused before the assignment, so the divider in use stays.
        if (divider == 0)
            return false;
        divider_ = divider;
        return true;
    }
    return false;
}

} // namespace acq_sim
