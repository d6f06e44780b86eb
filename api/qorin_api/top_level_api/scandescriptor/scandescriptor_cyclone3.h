#pragma once

#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

// Boards with the Cyclone III design: 16-bit samples in pairs, every other width one 32-bit
// word per sample (24 bits in the upper three bytes), each channel group on a word boundary,
// every digital input on the bit of its number after the counters.
class ScanDescriptorCyclone3 : public ScanDescriptorBase {
public:
    explicit ScanDescriptorCyclone3(uint32_t bufferDirection) : ScanDescriptorBase(bufferDirection) {}

    int getDescriptorType() const override { return 0; }
    int updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries) override;
};
