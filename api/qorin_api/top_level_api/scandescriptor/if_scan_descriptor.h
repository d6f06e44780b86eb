#pragma once

#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_data.h"

#include <cstdint>

// The scan description of one data stream of a board, as the board holds it. The layout
// builders of the board families implement it; so far only what the simulator reads.
class IfScanDescriptor {
public:
    virtual ~IfScanDescriptor() = default;
    virtual const ScanEntryMap& getEntries() const = 0;
    // Bytes of one scan.
    virtual uint32_t getScanSize() const = 0;
    // 0 Cyclone III, 1 Avalon and analog-output stream 0, 2 analog-output stream 1, 3 TIRVO,
    // 4 CAN-FD.
    virtual int getDescriptorType() const = 0;
};
