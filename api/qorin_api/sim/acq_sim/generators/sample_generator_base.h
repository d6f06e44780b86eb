#pragma once

#include "qorin_api/sim/acq_sim/generators/if_sample_data_generator.h"
#include "qorin_api/sim/acq_sim/generators/sample_store.h"

#include <algorithm>
#include <cstdint>
#include <span>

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
        // Locals: the stores write through byte pointers, which could alias the members.
        const acq_common::ScanEntry* const entries = entries_.data();
        const uint64_t entryCount = entries_.size();
        const uint64_t scanSize = buffer.scanSize();
        const uint64_t count = static_cast<uint64_t>(scans) * entryCount;
        uint64_t entry = entryIndex_;
        MeasurementBuffer::Cursor scan = buffer.writeCursor();
        for (uint64_t k = 0; k < count; ++k) {
            MeasurementBuffer::Cursor position = scan;
            position.advance(entries[entry].Offset / 8);
            store(position, firstIndex + k, k);
            if (++entry == entryCount) {
                entry = 0;
                scan.advance(scanSize);
            }
        }
        entryIndex_ = entry;
    }

    // The longest run of sample values a generator computes at once.
    static constexpr uint64_t sampleSpan = 256;

    // The entry walk with the sample values stored by the analog width rule of the first
    // entry. fill(first index, values) computes the values of a run of consecutive indices.
    template <class Fill>
    void walkAnalogSamples(MeasurementBuffer& buffer, int32_t scans, uint64_t mask, Fill&& fill)
    {
        const uint64_t firstIndex = timeBase_.sampleCounter();
        if (scans <= 0 || !writable(buffer))
            return;
        AnalogSampleStore(firstEntry().DataSize, mask).visit([&](const auto& store) {
            walkAnalogRuns(buffer, static_cast<uint64_t>(scans), firstIndex, store, fill);
        });
    }

    ScanEntries entries_;
    uint64_t entryIndex_ = 0;
    IfDataGeneratorTimeBase& timeBase_;

private:
    // walkEntries for one store width, on byte offsets in registers: a sample that lies
    // before the ring's end is stored straight, one that reaches past it through a cursor.
    template <class Store, class Fill>
    void walkAnalogRuns(MeasurementBuffer& buffer, uint64_t scans, uint64_t firstIndex, const Store& store, Fill& fill)
    {
        const acq_common::ScanEntry* const entries = entries_.data();
        const uint64_t entryCount = entries_.size();
        const uint64_t count = scans * entryCount;
        const uint64_t size = buffer.sizeBytes();
        const uint64_t scanSize = buffer.scanSize();
        uint8_t* const memory = buffer.data();
        uint64_t scan = static_cast<uint64_t>(buffer.writeCursor().address() - memory);
        uint64_t entry = entryIndex_;
        int32_t values[sampleSpan];
        uint64_t slot = sampleSpan;
        for (uint64_t k = 0; k < count; ++k) {
            if (slot == sampleSpan) {
                fill(firstIndex + k, std::span<int32_t>(values, std::min(sampleSpan, count - k)));
                slot = 0;
            }
            const uint64_t offset = entries[entry].Offset / 8;
            const uint64_t at = scan + offset;
            if (at < size && size - at >= Store::bytes) {
                store(memory + at, values[slot]);
            } else {
                MeasurementBuffer::Cursor position(&buffer, memory + scan);
                position.advance(offset);
                store(position, values[slot]);
            }
            ++slot;
            if (++entry == entryCount) {
                entry = 0;
                scan += scanSize;
                if (scan >= size)
                    scan = scan - size < size ? scan - size : scan % size;
            }
        }
        entryIndex_ = entry;
    }
};

} // namespace acq_sim
