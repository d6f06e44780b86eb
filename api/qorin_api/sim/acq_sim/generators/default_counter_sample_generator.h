#pragma once

#include "qorin_api/sim/acq_sim/generators/sample_generator_base.h"

namespace acq_sim {

// A counter word per entry: counter / divider, then the counter grows by the increment. The
// counter carries on across blocks. A value that does not parse throws
// boost::bad_lexical_cast from setParam; a divider of 0 is refused.
class DefaultCounterSampleGenerator : public SampleGeneratorBase {
public:
    DefaultCounterSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    void reset() override;
    void generate(MeasurementBuffer& buffer, int32_t scans) override;
    bool hasParam(const std::string& key) const override;
    std::string getParam(const std::string& key) const override;
    bool setParam(const std::string& key, const std::string& value) override;

private:
    int32_t counter_ = 0;
    int32_t increment_ = 1;
    int32_t divider_ = 1;
};

} // namespace acq_sim
