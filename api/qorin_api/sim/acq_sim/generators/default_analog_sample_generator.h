#pragma once

#include "qorin_api/sim/acq_sim/generators/analog_wave.h"
#include "qorin_api/sim/acq_sim/generators/sample_generator_base.h"
#include "qorin_api/sim/acq_sim/generators/sine_samples.h"

#include <span>

namespace acq_sim {

// A sine per channel: frequency from the channel number and the sample rate, amplitude from
// the data size, scaled by 0.8. Every sample is computed from its absolute index, so blocks
// join without a jump.
class DefaultAnalogSampleGenerator : public SampleGeneratorBase {
public:
    DefaultAnalogSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    void reset() override {}
    void generate(MeasurementBuffer& buffer, int32_t scans) override;
    bool hasParam(const std::string& key) const override;
    std::string getParam(const std::string& key) const override;
    // A value that does not parse throws boost::bad_lexical_cast; a negative or NaN
    // frequency is stored (and reported) but answers false and keeps the wave.
    bool setParam(const std::string& key, const std::string& value) override;
    // Every value comes from its own index alone.
    bool joinsSplitRuns() const override { return entries_.size() == 1; }

    // The value of sample index i; derived generators supply their own.
    virtual int32_t sample(uint64_t index) const;
    // sample(first), sample(first + 1), ... into values: what generate writes. A derived
    // class that supplies its own sample supplies its own run as well.
    virtual void samples(uint64_t first, std::span<int32_t> values) const;

protected:
    // Recomputes the phase step(s) from the current sample rate after a frequency change.
    virtual void updatePhaseSteps();

    AnalogWave wave_;
    // The phase step and the turns the sine's runs rotate by.
    analog_math::SineTurns turns_;
};

} // namespace acq_sim
