#pragma once

#include "qorin_api/sim/acq_sim/generators/periodic_analog_sample_generator.h"

namespace acq_sim {

// A rising ramp from -A to +A (scaled) per period, centred on 0 at the period's start.
class SawtoothAnalogSampleGenerator : public PeriodicAnalogSampleGenerator {
public:
    SawtoothAnalogSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    int32_t sample(uint64_t index) const override;
    void samples(uint64_t first, std::span<int32_t> values) const override;

protected:
    void frequencyChanged() override;

    // Seconds per sample.
    double samplePeriod_;
};

} // namespace acq_sim
