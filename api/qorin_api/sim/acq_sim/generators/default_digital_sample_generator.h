#pragma once

#include "qorin_api/sim/acq_sim/generators/sample_generator_base.h"

#include <vector>

namespace acq_sim {

// A digital input word per scan at the channel's first entry. Every toggle interval samples
// (counted across blocks) the word becomes the complement of the next listed value, or,
// with no values listed, of a 7-bit step count repeated every 7 bits. A value that does not
// parse throws boost::bad_lexical_cast from setParam; an interval below 1 is refused.
class DefaultDigitalSampleGenerator : public SampleGeneratorBase {
public:
    DefaultDigitalSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    // Value 0, interval 1, sample counter 0, value list emptied.
    void reset() override;
    void generate(MeasurementBuffer& buffer, int32_t scans) override;
    bool hasParam(const std::string& key) const override;
    std::string getParam(const std::string& key) const override;
    bool setParam(const std::string& key, const std::string& value) override;

protected:
    // Stores a value at a position by the first entry's data size: one byte for 8 bits, a
    // 16- or 32-bit word for 16 and 32, else only the low data-size bits of a 32-bit word.
    void write(const MeasurementBuffer::Cursor& at, uint32_t value) const { writer_(at, value, valueMask_); }

    uint32_t currentValue_ = 0;
    // 2^data size - 1, cut to 32 bits.
    uint32_t valueMask_;
    uint32_t toggleInterval_ = 1;
    // Samples written so far.
    uint64_t sampleCounter_ = 0;
    uint32_t valueIndex_ = 0;
    // Bounded by its one filler, the simulator's own set-up, which lists no values.
    std::vector<uint32_t> values_;

private:
    using Writer = void (*)(const MeasurementBuffer::Cursor& at, uint32_t value, uint32_t mask);
    Writer writer_;
};

} // namespace acq_sim
