#pragma once

// The ROM layer every 1-Wire chip shares: Read, Match, Skip and Search ROM over the 64-bit ROM
// id, after which the selected chip's own function layer takes the bytes.

#include "qorin_api/sim/one_wire/ow_device.h"

#include <array>
#include <cstddef>

namespace qorin_api_sim::onewire {

using RomId = std::array<uint8_t, 8>;

// The Dallas/Maxim 1-Wire CRC-8 (reflected 0x31, start 0, no final inversion).
uint8_t crc8(const uint8_t* data, std::size_t length);

// Family code, the 48-bit serial number least significant byte first, and the CRC-8 of both.
RomId makeRomId(uint8_t familyCode, uint64_t serialNumber);

class BaseDevice : public IfOWDevice {
public:
    enum class RomState {
        WaitingForRomCommand,
        NotSelected,
        ReadRom,
        MatchRom,
        SearchIdBit,
        SearchComplement,
        SearchDirection,
        Selected,
    };

    bool reset() final;
    _drv_return_code writeByte(uint8_t byte) final;
    _drv_return_code readByte(uint8_t* out) final;
    _drv_return_code readBit(uint8_t* out) final;
    _drv_return_code writeBit(uint8_t bit) final;

    const RomId& romId() const { return romId_; }
    RomState romState() const { return romState_; }

protected:
    BaseDevice(uint8_t familyCode, uint64_t serialNumber);

    // The function layer of the selected chip; a result other than ApiSuccess ends the
    // selection.
    virtual _drv_return_code writeFunctionByte(uint8_t byte) = 0;
    virtual _drv_return_code readFunctionByte(uint8_t* out) = 0;
    // Back to the function layer's command state, at every reset.
    virtual void resetFunctionLayer() = 0;

private:
    bool romBit(int index) const { return ((romId_[index / 8] >> (index % 8)) & 1) != 0; }
    _drv_return_code takeRomCommand(uint8_t byte);
    _drv_return_code reject();
    _drv_return_code fromFunctionLayer(_drv_return_code answer);

    RomId romId_;
    RomState romState_ = RomState::WaitingForRomCommand;
    int position_ = -1;
};

// Function layers overwrite the caller's byte; a null pointer takes nothing.
inline void deliver(uint8_t* out, uint8_t value)
{
    if (out != nullptr)
        *out = value;
}

} // namespace qorin_api_sim::onewire
