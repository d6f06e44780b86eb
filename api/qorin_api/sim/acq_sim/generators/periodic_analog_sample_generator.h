#pragma once

#include "qorin_api/sim/acq_sim/generators/analog_wave.h"
#include "qorin_api/sim/acq_sim/generators/sample_generator_base.h"

#include <span>

namespace acq_sim {

// Common part of the impulse train, sawtooth and triangle: frequency 0.1, 0.2 or 0.5 Hz by
// the channel number mod 3, amplitude from the data size, scaling 0.8, one sample per entry.
// Parameter operations never throw: an unknown key, a refused frequency or a value that
// does not parse answers false and stores nothing.
class PeriodicAnalogSampleGenerator : public SampleGeneratorBase {
public:
    void reset() override {}
    void generate(MeasurementBuffer& buffer, int32_t scans) override;
    bool hasParam(const std::string& key) const override;
    std::string getParam(const std::string& key) const override;
    bool setParam(const std::string& key, const std::string& value) override;
    // Every value comes from its own index alone.
    bool joinsSplitRuns() const override { return entries_.size() == 1; }

    virtual int32_t sample(uint64_t index) const = 0;
    // sample(first), sample(first + 1), ... into values: what generate writes.
    virtual void samples(uint64_t first, std::span<int32_t> values) const = 0;

protected:
    PeriodicAnalogSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    // Negative and NaN frequencies are refused; a shape that divides by it refuses 0 too.
    virtual bool acceptsFrequency(double frequency) const { return frequency >= 0; }
    // Recomputes what derives from the frequency and the current sample rate.
    virtual void frequencyChanged() = 0;

    AnalogWave wave_;
};

} // namespace acq_sim
