#pragma once

#include "qorin_api/sim/acq_sim/generators/sawtooth_analog_sample_generator.h"

namespace acq_sim {

// A triangle from +A at the period's start down to -A at its middle (scaled).
class TriangularAnalogSampleGenerator : public SawtoothAnalogSampleGenerator {
public:
    TriangularAnalogSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    int32_t sample(uint64_t index) const override;
    void samples(uint64_t first, std::span<int32_t> values) const override;

private:
    // 0 Hz would make the period infinite.
    bool acceptsFrequency(double frequency) const override { return frequency > 0; }
};

} // namespace acq_sim
