#pragma once

// The DS2431 1024-bit EEPROM: 128 data bytes and a 16-byte register page behind an 8-byte
// scratchpad; a copy needs a whole row written from offset 0 and an unprotected page.

#include "qorin_api/sim/one_wire/scratchpad_eeprom.h"

namespace qorin_api_sim::ds2431 {

class Device final : public onewire::ScratchpadEeprom {
public:
    static constexpr uint8_t kFamilyCode = 0x2D;
    // writeMemory reaches the data bytes only, readMemory the register page as well.
    static constexpr std::size_t kDataSize = 0x80;
    static constexpr std::size_t kMemorySize = 0x90;
    static constexpr std::size_t kRowSize = 8;

    explicit Device(uint64_t serialNumber);

private:
    void onTargetWritten() override;
    void onRowComplete() override;
    uint8_t lastOffsetRead() const override;
    bool copy() override;
    bool isPageProtected(uint16_t address) const;
};

} // namespace qorin_api_sim::ds2431
