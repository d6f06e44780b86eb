#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

namespace i2c {

// A board without I2C: every transfer answers -1 and writes nothing.
class I2CAccessNone : public IfI2CAccess {
public:
    explicit I2CAccessNone(int boardNo) : boardNo_(boardNo) {}
    using IfI2CAccess::writeByte;

    int32_t readCommandWord(uint8_t, uint32_t, uint8_t, int16_t*) override { return -1; }
    int32_t readByte(uint8_t, uint32_t, uint8_t*) override { return -1; }
    int32_t writeByte(uint8_t, uint32_t, uint8_t, int32_t*) override { return -1; }
    int32_t writeCommandByte(uint8_t, uint32_t, uint8_t, uint8_t, int32_t*) override { return -1; }
    int32_t accessKind() override { return 3; }
    int getBoardNo() const { return boardNo_; }

private:
    int boardNo_;
};

} // namespace i2c

// By "BoardSetup/BaseBoard/Devices/I2CAccess" (trimmed, letter case ignored): "QORIN_WISHBONE"
// the FPGA's master, "NONE" none, any other text the access of the board-family registry's row
// that answers it ("TIRVO" the Linux buses); empty for a text no row answers or a missing
// element. "Singleton not instantiated" without the board manager.
std::shared_ptr<i2c::IfI2CAccess> createI2CAccess(int board);
