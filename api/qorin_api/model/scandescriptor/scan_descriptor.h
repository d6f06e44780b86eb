#pragma once

#include "qorin_api/model/scandescriptor/scan_entry.h"

#include <cstdint>
#include <vector>

namespace acq_common {

// The flat scan list of one simulated data stream: one entry per sample.
class IfScanDescriptor {
public:
    virtual ~IfScanDescriptor() = default;
    virtual const std::vector<ScanEntry>& getEntries() const = 0;
    // The first entry of that channel; a shared invalid default entry when there is none.
    virtual const ScanEntry& find(int32_t channelType, uint32_t channelNr) const = 0;
    // Copies of every entry of that channel, in list order.
    virtual std::vector<ScanEntry> findAll(int32_t channelType, uint32_t channelNr) const = 0;
    // Bytes of one scan.
    virtual int32_t getScanSize() const = 0;
};

class ScanDescriptor : public IfScanDescriptor {
public:
    void setEntries(const std::vector<ScanEntry>& entries) { entries_ = entries; }
    void setScanSize(int32_t bytes) { scanSize_ = bytes; }

    const std::vector<ScanEntry>& getEntries() const override { return entries_; }
    const ScanEntry& find(int32_t channelType, uint32_t channelNr) const override;
    std::vector<ScanEntry> findAll(int32_t channelType, uint32_t channelNr) const override;
    int32_t getScanSize() const override { return scanSize_; }

private:
    int32_t scanSize_ = 0;
    std::vector<ScanEntry> entries_;
};

} // namespace acq_common
