#pragma once

#include "qorin_api/sim/acq_sim/generators/sample_generator_base.h"

namespace acq_sim {

// Two 16-bit sines in one 32-bit word per scan (phase step 0 in the low half, 1 in the high
// half), phase-locked to the acquisition start time. Silent until a phase step is set.
class Dual16bAnalogSampleGenerator : public SampleGeneratorBase {
public:
    Dual16bAnalogSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    // Both phase steps back to 0.
    void reset() override;
    void generate(MeasurementBuffer& buffer, int32_t scans) override;
    bool hasParam(const std::string& key) const override;
    std::string getParam(const std::string& key) const override;
    // A value that does not parse throws boost::bad_lexical_cast.
    bool setParam(const std::string& key, const std::string& value) override;

private:
    // Index of the key in values_, -1 for none.
    static int keyIndex(const std::string& key);

    // Radians per microsecond of the low and the high half, then the scaling factor.
    double values_[3] = {0.0, 0.0, 0.8};
};

} // namespace acq_sim
