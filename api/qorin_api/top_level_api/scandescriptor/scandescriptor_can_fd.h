#pragma once

#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

// The CAN-FD boards: one scan of board counters and digital inputs (in byte groups of eight,
// only the groups in use), ending on a word boundary.
class ScanDescriptorCanFd : public ScanDescriptorBase {
public:
    explicit ScanDescriptorCanFd(uint32_t bufferDirection) : ScanDescriptorBase(bufferDirection) {}

    int getDescriptorType() const override { return 4; }
    int updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries) override;

    // Each takes the offset at which its group starts and returns the offset after it; the
    // board streams no analog or counter samples, so those two add nothing.
    virtual uint32_t addAnalogEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries);
    virtual uint32_t addCounterEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries);
    virtual uint32_t addBoardCounterEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries);
    virtual uint32_t addDiscreteEntries(const QorinBoard& board, uint32_t pos, ScanEntryMap& entries);
};
