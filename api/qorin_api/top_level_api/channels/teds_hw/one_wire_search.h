#pragma once

// Enumerates the chips of one 1-Wire line by their ROM codes (Search ROM, 0xF0): first, then
// next until false. With the bridge's triplet command where the connection has it, else bit by
// bit. One thread uses an object.

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_connection.h"

#include <cstdint>
#include <vector>

namespace teds {

class OneWireSearch {
public:
    explicit OneWireSearch(IfTEDSHWConnection& connection);

    // Starts the enumeration over; true with a chip's code found.
    bool first();
    // The chip after the previous one; before any first it starts over as first does.
    bool next();
    std::vector<uint8_t> romCode() const { return romCode_; }

    int32_t lastDiscrepancy() const { return lastDiscrepancy_; }
    int32_t lastFamilyDiscrepancy() const { return lastFamilyDiscrepancy_; }
    bool lastDeviceFlag() const { return lastDeviceFlag_; }

private:
    void resetState();
    using BitChooser = int (OneWireSearch::*)(int position, int& zeroBranch);
    bool search();
    bool searchTriplet();
    bool searchLegacy();
    bool searchWith(BitChooser choose);
    // The bit of a position (1..64) to record, or -1 when no chip takes part.
    int legacyBit(int position, int& zeroBranch);
    int tripletBit(int position, int& zeroBranch);
    bool previousBit(int position) const;

    IfTEDSHWConnection& connection_;
    int32_t lastDiscrepancy_ = 0;
    bool lastDeviceFlag_ = false;
    int32_t lastFamilyDiscrepancy_ = 0;
    std::vector<uint8_t> romCode_;
    bool useTriplet_;
};

} // namespace teds
