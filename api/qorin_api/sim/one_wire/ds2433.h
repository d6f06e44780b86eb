#pragma once

// The DS2433 4096-bit EEPROM: 512 bytes behind a 32-byte scratchpad; a partly written row
// copies only the bytes written.

#include "qorin_api/sim/one_wire/scratchpad_eeprom.h"

namespace qorin_api_sim::ds2433 {

class Device final : public onewire::ScratchpadEeprom {
public:
    static constexpr uint8_t kFamilyCode = 0x23;
    static constexpr std::size_t kMemorySize = 512;
    static constexpr std::size_t kRowSize = 32;

    explicit Device(uint64_t serialNumber);

private:
    void onWriteCommand() override;
    void onTargetWritten() override;
    void onResetDuringWrite() override;
    uint8_t lastOffsetRead() const override;
    bool copy() override;
};

} // namespace qorin_api_sim::ds2433
