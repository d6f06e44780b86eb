#pragma once

// The byte- and bit-level 1-Wire master of one sensor line. Result codes: 0 success, positive
// error, negative warning. Made fresh for each TEDS operation and used by one thread.

#include <cstdint>
#include <memory>

namespace teds {

class IfTEDSHWConnection {
public:
    virtual ~IfTEDSHWConnection() = default;
    virtual int32_t resetLine() = 0;
    virtual int32_t readByte(uint8_t& out) = 0;
    virtual int32_t writeByte(uint8_t value) = 0;
    // out is 0 or 1.
    virtual int32_t readBit(uint8_t& out) = 0;
    // Only bit 0 counts.
    virtual int32_t writeBit(uint32_t bit) = 0;
    virtual bool supportsTriplet() = 0;
    // One search triplet in the direction (bit 0); out: status byte, bit 5 the bit read, bit 6
    // its complement, bit 7 the direction taken.
    virtual int32_t triplet(uint32_t direction, uint8_t& out) = 0;
    virtual int32_t selectChannel(uint8_t value) = 0;
    // After a reset: 0 status not readable, 1 no device, 2 presence pulse, 3 line shorted.
    virtual int detect1WNodeDevice() = 0;
    // Waits until the bridge is idle.
    virtual int32_t checkLine() = 0;
};

// The DS2482 bridge (8-bit address 0x30) of a board, reached through the board's I2C access
// with the bridge's channel word.
std::shared_ptr<IfTEDSHWConnection> makeDS2482Connection(int32_t board, uint32_t i2cChannel);

} // namespace teds
