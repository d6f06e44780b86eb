#pragma once

#include "qorin_api/model/scandescriptor/scan_descriptor_data.h"

#include <cstdint>
#include <string>
#include <vector>

class QorinBoard;

// The layout of one scan of one data stream of a board: which channels it carries, where and
// how wide each sample is, and how many bytes a scan takes. One implementation per FPGA
// design; the board holds one per data buffer and has it rebuilt before each acquisition.
class IfScanDescriptor {
public:
    virtual ~IfScanDescriptor() = default;
    // Removes every entry; the scan size stays.
    virtual void clear() = 0;
    // Rebuilds the entries and the scan size from the board's current channel settings; 0.
    virtual int update(const QorinBoard& board) = 0;
    virtual bool contains(const std::string& name) const = 0;
    // std::out_of_range ("map::at") for an absent name.
    virtual const std::vector<ScanDescriptorData>& at(const std::string& name) const = 0;
    virtual const ScanEntryMap& getEntries() const = 0;
    // Bytes of one scan (of the whole block of sub-scans for the TIRVO layout).
    virtual uint32_t getScanSize() const = 0;
    // 0 Cyclone III, 1 Avalon and analog-output stream 0, 2 analog-output stream 1, 3 TIRVO,
    // 4 CAN-FD.
    virtual int getDescriptorType() const = 0;
    // 0: the board writes the stream into the host buffer; 1: the host writes it for the board.
    virtual int getBufferDirection() const = 0;
    // Fills the map from the board's settings and stores the scan size; 0.
    virtual int updateScanDescriptor(const QorinBoard& board, ScanEntryMap& entries) = 0;
};
