#pragma once

#include "qorin_api/sim/acq_sim/generators/if_sample_data_generator.h"

#include <atomic>
#include <cstring>

namespace acq_board_test {

// Writes the board's sample counter plus the scan index as a 16-bit word at its first
// entry's byte of every scan, and counts its generate calls. Split runs join when joins says so.
class StampGenerator : public acq_sim::IfSampleDataGenerator {
public:
    StampGenerator(const acq_sim::ScanEntries& entries, acq_sim::IfDataGeneratorTimeBase& timeBase)
        : entries_(entries), timeBase_(timeBase)
    {
    }
    void reset() override {}
    void generate(acq_sim::MeasurementBuffer& buffer, int32_t scans) override
    {
        ++calls;
        scansWritten += scans;
        acq_sim::MeasurementBuffer::Cursor scan = buffer.writeCursor();
        const uint32_t first = timeBase_.sampleCounter();
        for (int32_t n = 0; n < scans; ++n) {
            const auto value = static_cast<uint16_t>(first + static_cast<uint32_t>(n));
            std::memcpy(scan.address() + entries_.front().Offset / 8, &value, sizeof value);
            scan.advance(buffer.scanSize());
        }
    }
    bool hasParam(const std::string&) const override { return false; }
    std::string getParam(const std::string&) const override { return {}; }
    bool setParam(const std::string&, const std::string&) override { return false; }
    bool isReady() const override { return ready; }
    uint64_t entryCount() const override { return entries_.size(); }
    bool joinsSplitRuns() const override { return joins; }

    std::atomic<int> calls = 0;
    std::atomic<int64_t> scansWritten = 0;
    bool ready = true;
    bool joins = false;

private:
    acq_sim::ScanEntries entries_;
    acq_sim::IfDataGeneratorTimeBase& timeBase_;
};

} // namespace acq_board_test
