#pragma once

#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

// Boards with the Avalon-bus design: samples back to back, no word alignment between groups,
// digital inputs in byte groups of which only the groups in use take their byte.
class ScanDescriptorAvalon : public ScanDescriptorBase {
public:
    // A group size of 0 selects 8.
    ScanDescriptorAvalon(uint32_t bufferDirection, uint32_t diGroupSize);

    int getDescriptorType() const override { return 1; }
    int updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries) override;

    // Each takes the offset at which its group starts and returns the offset after it.
    virtual uint32_t addAnalogEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries);
    virtual uint32_t addCounterEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries);
    virtual uint32_t addBoardCounterEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries);
    virtual uint32_t addDiscreteEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries);

private:
    uint32_t diGroupSize_;
};

// The input stream of the analog-output boards: the Avalon layout.
class ScanDescriptorAnalogOut0 : public ScanDescriptorAvalon {
public:
    explicit ScanDescriptorAnalogOut0(uint32_t bufferDirection) : ScanDescriptorAvalon(bufferDirection, 0) {}
};
