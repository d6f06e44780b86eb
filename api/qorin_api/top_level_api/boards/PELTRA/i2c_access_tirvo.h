#pragma once

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <map>

namespace i2c {

// The compact system's Linux I2C buses: `clk` is the bus number. With the second family's
// driver the bus is the i2c-dev node "/dev/i2c-<clk>", opened on its first use and kept (a
// failed open stays failed: 12121212); with simulated boards the simulator's I2C through the
// device layer (no retries, ERR_SET_VALUE for a failed byte); with the board driver nothing
// (ERR_INTERNAL_ERROR). The writes set *attempts to 0 before anything can fail.
class I2CAccessTirvo : public IfI2CAccess {
public:
    explicit I2CAccessTirvo(int boardNo) : boardNo_(boardNo) {}
    ~I2CAccessTirvo() override;
    I2CAccessTirvo(const I2CAccessTirvo&) = delete;
    I2CAccessTirvo& operator=(const I2CAccessTirvo&) = delete;
    using IfI2CAccess::writeByte;

    int32_t readCommandWord(uint8_t dev_addr, uint32_t clk, uint8_t command, int16_t* word) override;
    int32_t readByte(uint8_t dev_addr, uint32_t clk, uint8_t* byte) override;
    int32_t writeByte(uint8_t dev_addr, uint32_t clk, uint8_t byte, int32_t* attempts) override;
    int32_t writeCommandByte(uint8_t dev_addr, uint32_t clk, uint8_t command, uint8_t byte_value,
                             int32_t* attempts) override;
    int32_t accessKind() override { return 2; }

private:
    // 0, 12121212 for a bus that cannot be opened or selected, ERR_INTERNAL_ERROR with the
    // board driver; a failure is logged.
    int32_t selectBus(uni::log::TraceScopeBase& scope, uint32_t clk);
    int32_t openBus(uint32_t clk);

    int boardNo_;
    int current_ = -1;
    std::map<uint32_t, int32_t> descriptors_;
};

} // namespace i2c
