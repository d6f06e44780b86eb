#pragma once

#include "qorin_api/sim/acq_sim/generators/default_analog_sample_generator.h"

namespace acq_sim {

// The sine, its amplitude modulated: sample i is the sine's value times
// (1 + cos(i * modulation phase step)) / 2. The modulation frequency starts at 0, which leaves
// the plain sine: the default wave of the channels this generator serves.
class ModulatedAnalogSampleGenerator : public DefaultAnalogSampleGenerator {
public:
    ModulatedAnalogSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    bool hasParam(const std::string& key) const override;
    std::string getParam(const std::string& key) const override;
    // A negative or NaN modulation frequency is stored but answers false and keeps the wave.
    bool setParam(const std::string& key, const std::string& value) override;

    int32_t sample(uint64_t index) const override;
    void samples(uint64_t first, std::span<int32_t> values) const override;

private:
    void updatePhaseSteps() override;

    double modFrequency_ = 0.0;
    double modPhaseStep_ = 0.0;
};

} // namespace acq_sim
