#pragma once

#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

// The output stream of the analog-output boards: the channels in mode "StreamOutput", back to
// back, four bytes of scan each.
class ScanDescriptorAnalogOut1 : public ScanDescriptorBase {
public:
    explicit ScanDescriptorAnalogOut1(uint32_t bufferDirection) : ScanDescriptorBase(bufferDirection) {}

    int getDescriptorType() const override { return 2; }
    int updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries) override;
};
