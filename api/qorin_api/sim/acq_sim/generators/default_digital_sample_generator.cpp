/*
 * Writes a digital word per scan and changes it at interval boundaries counted over all blocks
 * since the last reset. The constructor picks a store function by data size, and generate calls it
 * through write. currentValue_, valueIndex_ and sampleCounter_ carry the pattern from one block to
 * the next, so splitting a run into several calls does not shift it.
 */
#include "qorin_api/sim/acq_sim/generators/default_digital_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/generator_params.h"
#include "qorin_api/sim/acq_sim/generators/sample_store.h"

namespace acq_sim {

namespace {
constexpr const char* toggleIntervalKey = "SET_TOGGLE_INTERVAL";
constexpr const char* addValueKey = "ADD_VALUE";

uint32_t digitalMask(uint32_t dataSize)
{
    // A size of 12 gives 0xFFF. The shift is done in 64 bits, and sizes from 32 up are taken out
    // first because a shift by 64 or more is undefined.
    return dataSize >= 32 ? 0xFFFFFFFFu : static_cast<uint32_t>((uint64_t {1} << dataSize) - 1);
}

// The mask goes unused here and in the two word writers; it is there so that all four fit the
// Writer type.
void writeByte(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t)
{
    storeLowBytes(at, value, 1);
}

void writeWord16(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t)
{
    storeLowBytes(at, value, 2);
}

void writeWord32(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t)
{
    storeWord32(at, value);
}

void writeMaskedBits(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t mask)
{
    storeMasked32(at, value, mask);
}
} // namespace

DefaultDigitalSampleGenerator::DefaultDigitalSampleGenerator(const ScanEntries& entries,
                                                             IfDataGeneratorTimeBase& timeBase)
    : SampleGeneratorBase(entries, timeBase), valueMask_(digitalMask(firstEntry().DataSize))
{
    switch (firstEntry().DataSize) {
    case 8:
        writer_ = writeByte;
        break;
    case 16:
        writer_ = writeWord16;
        break;
    case 32:
        writer_ = writeWord32;
        break;
    default:
        writer_ = writeMaskedBits;
        break;
    }
}

void DefaultDigitalSampleGenerator::reset()
{
    // Interval and value list are parameters, yet they are cleared with the position.
    currentValue_ = 0;
    valueIndex_ = 0;
    toggleInterval_ = 1;
    sampleCounter_ = 0;
    values_.clear();
}

void DefaultDigitalSampleGenerator::generate(MeasurementBuffer& buffer, int32_t scans)
{
    // A negative count would wrap the 32-bit end of the loop to billions of samples.
    if (scans <= 0 || !writable(buffer))
        return;
    MeasurementBuffer::Cursor position = firstEntryPosition(buffer, firstEntry());
    // j starts at the position within the current interval, so j is a multiple of the interval
    // exactly where the absolute sample number is.
    auto j = static_cast<uint32_t>(sampleCounter_ % toggleInterval_);
    // j is below the interval and both it and scans fit in 31 bits, so the sum cannot wrap for an
    // interval setParam accepts.
    const uint32_t end = j + static_cast<uint32_t>(scans);
    for (; j < end; ++j) {
        // The write precedes the change, so a new value first shows in the following scan, or in
        // the next block. After a reset, 32-bit words run 0, 0xFFFFFFFF, 0xEFDFBF7E.
        write(position, currentValue_ & valueMask_);
        if (j % toggleInterval_ == 0) {
            uint32_t pattern = 0;
            if (values_.empty()) {
                // With interval 4 and 6 samples written, j = 4 is absolute sample 8, and (6 + 4) /
                // 4 gives the same step as 8 / 4, since the division drops the part of the
                // interval already counted in j.
                const auto step = static_cast<uint32_t>(((sampleCounter_ + j) / toggleInterval_) & 0x7F);
                // The factor has bits 0, 7, 14, 21 and 28 set, so step 3 becomes 0x3060C183.
                pattern = step * 0x10204081u;
            } else {
                valueIndex_ = static_cast<uint32_t>((uint64_t {valueIndex_} + 1) % values_.size());
                pattern = values_[valueIndex_];
            }
            currentValue_ = ~pattern;
        }
        position.advance(buffer.scanSize());
    }
    sampleCounter_ += static_cast<uint64_t>(static_cast<int64_t>(scans));
}

bool DefaultDigitalSampleGenerator::hasParam(const std::string& key) const
{
    return params::keyMatches(key, toggleIntervalKey) || params::keyMatches(key, addValueKey);
}

std::string DefaultDigitalSampleGenerator::getParam(const std::string& key) const
{
    // The value list cannot be read back: its key passes hasParam but gives empty text here.
    return params::keyMatches(key, toggleIntervalKey) ? std::to_string(toggleInterval_) : std::string();
}

bool DefaultDigitalSampleGenerator::setParam(const std::string& key, const std::string& value)
{
    if (params::keyMatches(key, toggleIntervalKey)) {
        // generate divides by the interval.
        const int32_t interval = params::parseInt32(value);
        if (interval < 1)
            return false;
        toggleInterval_ = static_cast<uint32_t>(interval);
        return true;
    }
    if (params::keyMatches(key, addValueKey)) {
        // Each call appends. Negative input keeps its bit pattern, so -1 is listed as 0xFFFFFFFF.
        values_.push_back(static_cast<uint32_t>(params::parseInt32(value)));
        return true;
    }
    return false;
}

} // namespace acq_sim
