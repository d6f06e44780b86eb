#pragma once

#include "qorin_api/sim/acq_sim/generators/periodic_analog_sample_generator.h"

namespace acq_sim {

// One impulse of full (scaled) amplitude every period samples, 0 between. Channels of class
// 1 and 2 get half and a quarter of the amplitude.
class ImpulseTrainAnalogSampleGenerator : public PeriodicAnalogSampleGenerator {
public:
    ImpulseTrainAnalogSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    int32_t sample(uint64_t index) const override;
    void samples(uint64_t first, std::span<int32_t> values) const override;

private:
    // 0 Hz would make the period infinite.
    bool acceptsFrequency(double frequency) const override { return frequency > 0; }
    void frequencyChanged() override;

    uint64_t period_ = 1;
};

} // namespace acq_sim
