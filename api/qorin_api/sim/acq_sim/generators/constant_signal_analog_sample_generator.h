#pragma once

#include "qorin_api/sim/acq_sim/generators/sample_generator_base.h"

namespace acq_sim {

// A constant fraction of the amplitude, one value per scan at the channel's first entry.
// Parameter operations never throw (see PeriodicAnalogSampleGenerator).
class ConstantSignalAnalogSampleGenerator : public SampleGeneratorBase {
public:
    ConstantSignalAnalogSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    void reset() override {}
    void generate(MeasurementBuffer& buffer, int32_t scans) override;
    bool hasParam(const std::string& key) const override;
    std::string getParam(const std::string& key) const override;
    bool setParam(const std::string& key, const std::string& value) override;

private:
    uint64_t mask_;
    int32_t amplitude_;
    double value_ = 0.0;
};

} // namespace acq_sim
