#pragma once

// The interface of a device on a simulated board UART: the simulator hands it every byte the
// library sends and returns its queued replies.

#include "qorin_api/sim/i2c_devices/i2c_device.h"

#include <cstdint>

class IfUartDevice {
public:
    virtual ~IfUartDevice() = default;

    virtual bool reset() = 0;
    virtual _drv_return_code writeByte(uint8_t byte) = 0;
    // The oldest reply byte into *out (when out is not null); ApiFailed when none is queued.
    virtual _drv_return_code readByte(uint8_t* out) = 0;

protected:
    IfUartDevice() = default;
    IfUartDevice(const IfUartDevice&) = delete;
    IfUartDevice& operator=(const IfUartDevice&) = delete;
};
