#pragma once

#include "qorin_api/sim/acq_sim/generators/sample_generator_base.h"

namespace acq_sim {

// Numbers the scans of each block at the channel's first entry: 0 in the first scan, then
// ((k mod 16) + 1) << 24 in scan k. No parameters.
class BufferPosSampleGenerator : public SampleGeneratorBase {
public:
    BufferPosSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    void reset() override {}
    // The first scan's word is written even for a count of 0 or less.
    void generate(MeasurementBuffer& buffer, int32_t scans) override;
    bool hasParam(const std::string&) const override { return false; }
    std::string getParam(const std::string&) const override { return {}; }
    bool setParam(const std::string&, const std::string&) override { return false; }
};

} // namespace acq_sim
