#pragma once

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

#include <cstdint>
#include <optional>

// The TIRVO I/O boards: a channel with sample-rate divider d takes part in every d-th scan, so
// the layout is a block of N sub-scans (N the least common multiple of the dividers in use),
// each ending on a word boundary; a channel has one node per sub-scan it takes part in.
class ScanDescriptorTIRVO : public ScanDescriptorBase {
public:
    // Beyond this many sub-scans a block is refused: empty layout, scan size 0.
    static constexpr int64_t kMaxSubScans = 10000;

    explicit ScanDescriptorTIRVO(uint32_t bufferDirection) : ScanDescriptorBase(bufferDirection) {}

    int getDescriptorType() const override { return 3; }
    int updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries) override;

    // Each takes the sub-scan k (1 .. N) and the offset at which its group starts, and returns
    // the offset after it.
    virtual uint32_t addAnalogEntries(const QorinBoard& board, uint32_t k, uint32_t pos, ScanEntryMap& entries);
    virtual uint32_t addCounterEntries(const QorinBoard& board, uint32_t k, uint32_t pos, ScanEntryMap& entries);
    virtual uint32_t addBoardCounterEntries(const QorinBoard& board, uint32_t k, uint32_t pos,
                                            ScanEntryMap& entries);
    virtual uint32_t addDiscreteEntries(const QorinBoard& board, uint32_t k, uint32_t pos, ScanEntryMap& entries);

    // N for the dividers of the board's used channels: 1 without any, 0 when a divider is 0,
    // empty when it would exceed kMaxSubScans.
    static std::optional<int64_t> subScanCount(const QorinDeviceRecord& record);
};
