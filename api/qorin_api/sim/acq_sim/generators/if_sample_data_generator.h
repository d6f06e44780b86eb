#pragma once

#include "qorin_api/sim/acq_sim/generators/if_data_generator_time_base.h"
#include "qorin_api/sim/acq_sim/measurement_buffer.h"
#include "qorin_api/model/scandescriptor/scan_entry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace acq_sim {

// Fills one channel's samples of simulated scans. Created by name for the channel's scan
// entries; configured through text parameters. No locks: the acquisition simulation
// serialises generate per generator.
class IfSampleDataGenerator {
public:
    virtual ~IfSampleDataGenerator() = default;

    // Back to the start state (what that is depends on the generator).
    virtual void reset() = 0;
    // Writes scans scans at the buffer's write position; the buffer's own positions do not
    // move (the caller advances them once every generator of the board has written).
    virtual void generate(MeasurementBuffer& buffer, int32_t scans) = 0;
    // Keys compare without regard to letter case.
    virtual bool hasParam(const std::string& key) const = 0;
    // Empty for a key the generator does not know.
    virtual std::string getParam(const std::string& key) const = 0;
    // False for an unknown key or a refused value.
    virtual bool setParam(const std::string& key, const std::string& value) = 0;
    // Whether the board's buffer may be filled ahead of time.
    virtual bool isReady() const = 0;
    virtual uint64_t entryCount() const = 0;
    // Whether generate(n), then generate(m) with the write position and the sample counter
    // moved on by n scans, writes what generate(n + m) writes: the board may then fill its
    // ring a stretch of scans at a time, every generator in turn, while the stretch is in cache.
    virtual bool joinsSplitRuns() const { return false; }
};

using ScanEntries = std::vector<acq_common::ScanEntry>;

class GeneratorCreator {
public:
    virtual ~GeneratorCreator() = default;
    // entries is not empty: the registry refuses a channel without entries.
    virtual std::shared_ptr<IfSampleDataGenerator> create(const ScanEntries& entries,
                                                          IfDataGeneratorTimeBase& timeBase) const = 0;
};

// Creator of T, constructed from (entries, time base).
template <class T>
class GeneratorCreatorT : public GeneratorCreator {
public:
    std::shared_ptr<IfSampleDataGenerator> create(const ScanEntries& entries,
                                                  IfDataGeneratorTimeBase& timeBase) const override
    {
        return std::make_shared<T>(entries, timeBase);
    }
};

} // namespace acq_sim
