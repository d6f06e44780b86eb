#pragma once

#include "qorin_api/sim/acq_sim/generators/sample_store.h"
#include "qorin_api/sim/if_qorin_sample_data_generator.h"

namespace sim {

// Copies the samples the application streams to the board's analog output into the
// channel's acquisition samples, so that a read-back channel shows them. The generator of the
// last channel of the stream scan consumes the stream data; missing samples read -1.
class QORINAOStreamSampleGenerator : public IfQorinSampleDataGenerator {
public:
    QORINAOStreamSampleGenerator(const acq_sim::ScanEntries& entries, acq_sim::IfDataGeneratorTimeBase& timeBase);

    // Writes nothing until attached again.
    void reset() override { source_ = nullptr; }
    void generate(acq_sim::MeasurementBuffer& buffer, int32_t scans) override;
    bool hasParam(const std::string&) const override { return false; }
    std::string getParam(const std::string&) const override { return {}; }
    bool setParam(const std::string&, const std::string&) override { return false; }
    bool isReady() const override { return false; }
    uint64_t entryCount() const override { return entries_.size(); }
    // A board the system has not set up leaves the generator unattached.
    bool attachToBoard(int32_t boardNumber) override;

private:
    acq_sim::ScanEntries entries_;
    acq_common::ScanEntry sourceEntry_;
    int32_t boardNumber_ = 0;
    acq_sim::MeasurementBuffer* source_ = nullptr;
    bool lastChannel_ = false;
    acq_sim::AnalogSampleStore store_;
};

} // namespace sim
