/*
 * Carries out the access object's reads and writes as step chains on the FPGA's I2C master. Each
 * method hands runAttempts a lambda with one complete transfer, so a retry starts again from the
 * channel selection. The addresses passed in are 7-bit and become the write or read byte here.
 */
#include "qorin_api/top_level_api/i2c_backend/i2c_access_qorin_legacy.h"

#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace i2c {
namespace {

using i2c_transfer::AttemptRule;
using i2c_transfer::Steps;

// Both reads share this rule, so a retried readByte also logs the readWord text.
constexpr AttemptRule kRead {11, "I2CAccessQorinLegacy::readWord ok after retires: "};
constexpr AttemptRule kWrite {11, nullptr, ERR_SET_VALUE};

uint32_t writeAddress(uint8_t dev_addr)
{
    // 0x49 becomes 0x92 for writing and 0x93 for reading; the mask drops a bit shifted beyond the
    // byte.
    return (dev_addr * 2u) & 0xFFu;
}

uint32_t readAddress(uint8_t dev_addr)
{
    return (dev_addr * 2u | 1u) & 0xFFu;
}

} // namespace

int32_t I2CAccessQorinLegacy::readCommandWord(uint8_t dev_addr, uint32_t clk, uint8_t command, int16_t* word)
{
    QN_I2C_ACCESS_TRACE_COMMAND(dev_addr, clk, command);
    return i2c_transfer::runAttempts(qorinTraceScope, boardNo_, kRead, [&] {
        uint8_t high = 0;
        uint8_t low = 0;
        const int32_t result = Steps(boardNo_)
                                   .selectUnlessZero(clk)
                                   .start(writeAddress(dev_addr))
                                   .stop(command)
                                   .start(readAddress(dev_addr))
                                   .read(&high)
                                   .readStop(&low)
                                   .result();
        // The caller's word is set only after both bytes arrived, so a failed call leaves it
        // unchanged. 0x0C and 0x80 give 0x0C80; from 0x8000 up the result is negative.
        if (result == 0 && word != nullptr)
            *word = static_cast<int16_t>(high << 8 | low);
        return result;
    });
}

int32_t I2CAccessQorinLegacy::readByte(uint8_t dev_addr, uint32_t clk, uint8_t* byte)
{
    QN_I2C_ACCESS_TRACE(dev_addr, clk);
    return i2c_transfer::runAttempts(qorinTraceScope, boardNo_, kRead, [&] {
        return Steps(boardNo_).selectUnlessZero(clk).start(readAddress(dev_addr)).readStop(byte).result();
    });
}

int32_t I2CAccessQorinLegacy::writeByte(uint8_t dev_addr, uint32_t clk, uint8_t byte, int32_t* attempts)
{
    QN_I2C_ACCESS_TRACE_COMMAND(dev_addr, clk, byte);
    return i2c_transfer::runAttempts(
        qorinTraceScope, boardNo_, kWrite,
        [&] { return Steps(boardNo_).select(clk).start(writeAddress(dev_addr)).stop(byte).result(); }, attempts);
}

int32_t I2CAccessQorinLegacy::writeCommandByte(uint8_t dev_addr, uint32_t clk, uint8_t command, uint8_t byte_value,
                                               int32_t* attempts)
{
    QN_I2C_ACCESS_TRACE_COMMAND_BYTE(dev_addr, clk, command, byte_value);
    return i2c_transfer::runAttempts(
        qorinTraceScope, boardNo_, kWrite,
        [&] {
            // The command has no stop, which keeps it in one frame with its value, as in "S30 03
            // FFP".
            return Steps(boardNo_).select(clk).start(writeAddress(dev_addr)).byte(command).stop(byte_value).result();
        },
        attempts);
}

} // namespace i2c
