#pragma once

#include "qorin_api/model/scandescriptor/if_scan_descriptor.h"

#include <cstdint>
#include <string>

// The entry map, the scan size and the buffer direction every layout keeps; the layouts only
// fill the map and set the size.
class ScanDescriptorBase : public IfScanDescriptor {
public:
    explicit ScanDescriptorBase(uint32_t bufferDirection) : bufferDirection_(bufferDirection) {}

    void clear() override { entries_.clear(); }
    int update(const QorinBoard& board) override { return updateScanDescriptor(board, entries_); }
    bool contains(const std::string& name) const override { return entries_.count(name) != 0; }
    const std::vector<ScanDescriptorData>& at(const std::string& name) const override { return entries_.at(name); }
    const ScanEntryMap& getEntries() const override { return entries_; }
    uint32_t getScanSize() const override { return scanSize_; }
    int getBufferDirection() const override { return static_cast<int>(bufferDirection_); }

    void setScanSize(uint32_t bytes) { scanSize_ = bytes; }

    // Wraps the channel text (`Channel` elements) into the board's scan description and
    // writes it to out; the scan size comes from the board's descriptor 0 (0 when it has
    // none). std::runtime_error "Singleton not instantiated" without a board manager, and out
    // then keeps its content. Returns 0.
    static int getScanDescriptionXML(int boardNo, const std::string& channels, std::string& out,
                                     const std::string& version);

protected:
    // Every build starts from an empty map.
    void restart(ScanEntryMap& entries)
    {
        clear();
        entries.clear();
    }

private:
    ScanEntryMap entries_;
    uint32_t scanSize_ = 0;
    uint32_t bufferDirection_;
};
