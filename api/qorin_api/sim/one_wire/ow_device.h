#pragma once

// The interface of a simulated 1-Wire chip. The bridge hands every chip of a channel the same
// reset, byte or bit, one call at a time; reads combine the chips' answers in the caller's byte,
// which the caller sets to 0xFF before asking the first chip.

#include "qorin_api/sim/i2c_devices/i2c_device.h"

#include <cstdint>

class IfOWDevice {
public:
    virtual ~IfOWDevice() = default;

    // Reset pulse; true for the presence pulse.
    virtual bool reset() = 0;
    virtual _drv_return_code writeByte(uint8_t byte) = 0;
    // A null out advances the chip without delivering anything.
    virtual _drv_return_code readByte(uint8_t* out) = 0;
    // Search ROM only: ANDs the chip's bit, 1 or 0, into *out.
    virtual _drv_return_code readBit(uint8_t* out) = 0;
    // Search ROM only: the direction chosen by the master, 0 or 1.
    virtual _drv_return_code writeBit(uint8_t bit) = 0;

protected:
    IfOWDevice() = default;
    IfOWDevice(const IfOWDevice&) = delete;
    IfOWDevice& operator=(const IfOWDevice&) = delete;
};
