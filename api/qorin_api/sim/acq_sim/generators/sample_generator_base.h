#pragma once

#include "qorin_api/sim/acq_sim/generators/if_sample_data_generator.h"
#include "qorin_api/sim/acq_sim/generators/sample_store.h"

#include <cstdint>

namespace acq_sim {

// What every built-in generator holds: the channel's scan entries (at least one), the time
// base (not owned) and the entry that receives the next sample.
class SampleGeneratorBase : public virtual IfSampleDataGenerator {
public:
    bool isReady() const override { return true; }
    uint64_t entryCount() const override { return entries_.size(); }

protected:
    // std::invalid_argument for an empty entry list.
    SampleGeneratorBase(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase);

    const acq_common::ScanEntry& firstEntry() const { return entries_.front(); }
    // The buffer's write position moved on to the first entry's byte in the scan.
    static MeasurementBuffer::Cursor firstEntryPosition(const MeasurementBuffer& buffer,
                                                        const acq_common::ScanEntry& entry);
    // Whether the buffer has memory to write into.
    static bool writable(const MeasurementBuffer& buffer) { return buffer.hasMemory() && buffer.sizeBytes() != 0; }

    // One sample per entry for scans scans from the buffer's write position on: calls
    // store(position, sample index, k) for k = 0.. with the index counted from firstIndex.
    // The entry index carries on between calls.
    template <class Store>
    void walkEntries(MeasurementBuffer& buffer, int32_t scans, uint64_t firstIndex, Store&& store)
    {
        if (scans <= 0 || !writable(buffer))
            return;
        const uint64_t count = static_cast<uint64_t>(scans) * entries_.size();
        MeasurementBuffer::Cursor scan = buffer.writeCursor();
        for (uint64_t k = 0; k < count; ++k) {
            MeasurementBuffer::Cursor position = scan;
            position.advance(entries_[entryIndex_].Offset / 8);
            store(position, firstIndex + k, k);
            if (++entryIndex_ == entries_.size()) {
                entryIndex_ = 0;
                scan.advance(buffer.scanSize());
            }
        }
    }

    // The entry walk with sample(index) stored by the analog width rule of the first entry.
    template <class Sample>
    void walkAnalogSamples(MeasurementBuffer& buffer, int32_t scans, uint64_t mask, Sample&& sample)
    {
        const AnalogSampleStore store(firstEntry().DataSize, mask);
        walkEntries(buffer, scans, timeBase_.sampleCounter(),
                    [&](const MeasurementBuffer::Cursor& at, uint64_t index, uint64_t) { store(at, sample(index)); });
    }

    ScanEntries entries_;
    uint64_t entryIndex_ = 0;
    IfDataGeneratorTimeBase& timeBase_;
};

} // namespace acq_sim
