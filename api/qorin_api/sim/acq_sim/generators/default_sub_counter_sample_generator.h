#pragma once

#include "qorin_api/sim/acq_sim/generators/sample_generator_base.h"

namespace acq_sim {

// Sub-counter words beside a counter: 0x50000000 | value and 0x20000000 | value in turn,
// the alternation starting afresh with every block. A value that does not parse throws
// boost::bad_lexical_cast from setParam.
class DefaultSubCounterSampleGenerator : public SampleGeneratorBase {
public:
    DefaultSubCounterSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    void reset() override { value_ = defaultValue; }
    void generate(MeasurementBuffer& buffer, int32_t scans) override;
    bool hasParam(const std::string& key) const override;
    std::string getParam(const std::string& key) const override;
    bool setParam(const std::string& key, const std::string& value) override;

private:
    static constexpr int32_t defaultValue = 80;
    int32_t value_ = defaultValue;
};

} // namespace acq_sim
