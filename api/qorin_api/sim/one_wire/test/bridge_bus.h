#pragma once

// The I2C byte sequences a driver sends a DS2482 bridge, as the simulated master hands them on.

#include "qorin_api/sim/one_wire/ds2482.h"

#include <gtest/gtest.h>

namespace ow_test {

class BridgeBus {
public:
    explicit BridgeBus(qorin_api_sim::ds2482::Device& bridge) : bridge_(bridge) {}

    // (start, write address), the command, and its argument when it has one, the stop on the
    // last byte; the answer to the last byte.
    _drv_return_code command(uint8_t command)
    {
        EXPECT_EQ(bridge_.onByte(writeAddress(), true, false), ApiSuccess);
        return bridge_.onByte(command, false, true);
    }
    _drv_return_code command(uint8_t command, uint8_t argument)
    {
        EXPECT_EQ(bridge_.onByte(writeAddress(), true, false), ApiSuccess);
        EXPECT_EQ(bridge_.onByte(command, false, false), ApiSuccess);
        return bridge_.onByte(argument, false, true);
    }
    // (start, read address), then one read with the stop.
    uint8_t readRegister()
    {
        EXPECT_EQ(bridge_.onByte(static_cast<uint8_t>(writeAddress() | 1), true, false), ApiSuccess);
        uint8_t value = 0;
        EXPECT_EQ(bridge_.read(&value, false, true), ApiSuccess);
        return value;
    }
    // A triplet with the direction, then the status it leaves.
    uint8_t triplet(bool direction)
    {
        EXPECT_EQ(command(0x78, direction ? 0x80 : 0x00), ApiSuccess);
        return readRegister();
    }

private:
    uint8_t writeAddress() const { return static_cast<uint8_t>(bridge_.address() << 1); }

    qorin_api_sim::ds2482::Device& bridge_;
};

} // namespace ow_test
