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
    // walkEntries for one store width, on byte offsets: whole scans whose samples all lie
    // before the ring's end are stored straight, other samples one by one, through a cursor
    // where they reach past the end.
    template <class Store, class Fill>
    void walkAnalogRuns(MeasurementBuffer& buffer, uint64_t scans, uint64_t firstIndex, const Store& store, Fill& fill)
    {
        const acq_common::ScanEntry* const entries = entries_.data();
        const uint64_t entryCount = entries_.size();
        const uint64_t count = scans * entryCount;
        const uint64_t size = buffer.sizeBytes();
        const uint64_t scanSize = buffer.scanSize();
        uint8_t* const memory = buffer.data();
        // How far past a scan's start its samples reach.
        uint64_t reach = 0;
        for (uint64_t e = 0; e < entryCount; ++e)
            reach = std::max(reach, entries[e].Offset / 8 + Store::bytes);
        const bool straightScans = scanSize != 0 && reach <= size;
        // Runs of whole scans, so that a run seldom ends inside one.
        const uint64_t runLength = entryCount <= sampleSpan ? sampleSpan - sampleSpan % entryCount : sampleSpan;
        const auto wrap = [size](uint64_t offset) {
            return offset < size ? offset : (offset - size < size ? offset - size : offset % size);
        };
        uint64_t scan = static_cast<uint64_t>(buffer.writeCursor().address() - memory);
        uint64_t entry = entryIndex_;
        int32_t values[sampleSpan];
        for (uint64_t k = 0; k < count;) {
            const uint64_t length = std::min(runLength, count - k);
            fill(firstIndex + k, std::span<int32_t>(values, length));
            k += length;
            uint64_t slot = 0;
            while (slot < length) {
                if (entry == 0 && straightScans && scan <= size - reach) {
                    const uint64_t whole = std::min((size - reach - scan) / scanSize + 1, (length - slot) / entryCount);
                    if (whole != 0) {
                        storeScans(memory + scan, scanSize, whole, store, values + slot);
                        slot += whole * entryCount;
                        scan = wrap(scan + whole * scanSize);
                        continue;
                    }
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
                    scan = wrap(scan + scanSize);
                }
            }
        }
        entryIndex_ = entry;
    }

    // count whole scans from first on, one value per entry, none reaching past the ring's end.
    template <class Store>
    void storeScans(uint8_t* first, uint64_t scanSize, uint64_t count, const Store& store, const int32_t* values) const
    {
        const acq_common::ScanEntry* const entries = entries_.data();
        const uint64_t entryCount = entries_.size();
        if (entryCount == 1) {
            uint8_t* at = first + entries[0].Offset / 8;
            for (uint64_t s = 0; s < count; ++s, at += scanSize)
                store(at, values[s]);
            return;
        }
        for (uint64_t s = 0; s < count; ++s, first += scanSize)
            for (uint64_t e = 0; e < entryCount; ++e)
                store(first + entries[e].Offset / 8, *values++);
    }
};

} // namespace acq_sim
