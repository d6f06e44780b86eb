#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace i2c {

// The I2C master in the board's FPGA through the raw byte functions. `clk` is the channel-clock
// word: the writes select it in every attempt (0 is refused, so they fail), the reads only when
// it is not 0. Up to 11 attempts; the reads answer the last attempt's code, the writes
// ERR_SET_VALUE.
class I2CAccessQorinLegacy : public IfI2CAccess {
public:
    explicit I2CAccessQorinLegacy(int boardNo) : boardNo_(boardNo) {}
    using IfI2CAccess::writeByte;

    int32_t readCommandWord(uint8_t dev_addr, uint32_t clk, uint8_t command, int16_t* word) override;
    int32_t readByte(uint8_t dev_addr, uint32_t clk, uint8_t* byte) override;
    int32_t writeByte(uint8_t dev_addr, uint32_t clk, uint8_t byte, int32_t* attempts) override;
    int32_t writeCommandByte(uint8_t dev_addr, uint32_t clk, uint8_t command, uint8_t byte_value,
                             int32_t* attempts) override;
    int32_t accessKind() override { return 1; }

private:
    int boardNo_;
};

} // namespace i2c
