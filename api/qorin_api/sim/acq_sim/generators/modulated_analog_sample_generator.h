#pragma once

#include "qorin_api/sim/acq_sim/generators/default_analog_sample_generator.h"

namespace acq_sim {

// The sine with a modulation frequency that is kept, reported and recomputed; the samples
// are the sine's.
class ModulatedAnalogSampleGenerator : public DefaultAnalogSampleGenerator {
public:
    ModulatedAnalogSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    bool hasParam(const std::string& key) const override;
    std::string getParam(const std::string& key) const override;
    bool setParam(const std::string& key, const std::string& value) override;

private:
    void updatePhaseSteps() override;

    double modFrequency_;
    double modPhaseStep_;
};

} // namespace acq_sim
