/*
 * Configures and reads temperature sensors in two ways: raw Steps transfers repeated by
 * runAttempts, and a single call on the board's access object. Both readers preset the output to
 * 0.0 and convert the signed register word only after the transfer succeeded.
 */
#include "qorin_api/top_level_api/i2c/temperature_chips.h"

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace temperature_chips_detail {

using i2c_transfer::Steps;

constexpr uint8_t kTemperaturePointer = 0x00;
constexpr uint8_t kConfigurationPointer = 0x01;

} // namespace temperature_chips_detail

using namespace temperature_chips_detail;

int32_t InitTMP112(int nBoardNo, uint8_t dev_address, uint32_t i2c_clk, uint32_t conf_reg_val)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int dev_address = 0x{:08X}, uint32 i2c_clk = 0x{:08X}, uint32 conf_reg_val = 0x{:08X},",
                      nBoardNo, uint32_t {dev_address}, i2c_clk, conf_reg_val);
    return i2c_transfer::runAttempts(qorinTraceScope, nBoardNo, {11, "InitTMP112 ok after retires: "}, [&] {
        // Each frame entry sends its low byte, so the upper byte needs a shift but no mask: 0x60A0
        // goes out as 60, then A0.
        return Steps(nBoardNo)
            .selectUnlessZero(i2c_clk)
            .frame({dev_address, kConfigurationPointer, conf_reg_val >> 8, conf_reg_val})
            .result();
    });
}

int32_t LM73::GetTemperature(int boardno, uint8_t dev_addr, uint32_t i2c_clk, double* out)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int dev_addr = 0x{:08X}, uint32 i2c_clk = 0x{:08X},", boardno,
                      uint32_t {dev_addr}, i2c_clk);
    if (out == nullptr)
        return ERR_PARAM_INVALID;
    *out = 0.0;
    uint8_t high = 0;
    uint8_t low = 0;
    const int32_t result =
        i2c_transfer::runAttempts(qorinTraceScope, boardno, {11, "LM73::GetTemperature ok after retires: "}, [&] {
            // The first part only sets the register pointer; the read then needs a second start
            // with the read bit in the address.
            return Steps(boardno)
                .selectUnlessZero(i2c_clk)
                .start(dev_addr)
                .stop(kTemperaturePointer)
                .start(dev_addr | 1u)
                .read(&high)
                .readStop(&low)
                .result();
        });
    // The cast to 16 bits comes before the shift so that the sign is carried down: 0xE700 is
    // -6400, shifted -400, which gives -25.0 degrees.
    if (result == 0)
        *out = (static_cast<int16_t>(high << 8 | low) >> 4) * 0.0625;
    return result;
}

int32_t GetTemperature(int nBoardNo, uint8_t dev_addr, uint32_t i2c_clk, double* out)
{
    // Tested before the output pointer, so a board without an access object leaves *out as it was.
    const auto access = getBoardI2CAccess(nBoardNo);
    if (access == nullptr)
        return ERR_INTERNAL_ERROR;
    if (out == nullptr)
        return ERR_PARAM_INVALID;
    *out = 0.0;
    int16_t word = 0;
    // The address is passed in 7-bit form, 0x90 as 0x48. A word of 0x0C80 is 3200 steps of 1/128
    // and becomes 25.0 below.
    const int32_t result = access->readCommandWord(static_cast<uint8_t>(dev_addr >> 1), i2c_clk, kTemperaturePointer, &word);
    // The word in the upper half of a signed 32-bit number, so that bit 15 is its sign.
    if (result <= 0)
        *out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(word)) << 16) / 65536.0 * 0.0078125;
    return result;
}
