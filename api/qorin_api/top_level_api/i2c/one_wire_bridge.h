#pragma once

// The DS2482 I2C-to-1-Wire bridges of the sensor identification, through the board's I2C
// access object (which selects `i2cclk` and retries its transfers). `devadr` is the bridge's
// 8-bit address. Every operation answers ERR_INTERNAL_ERROR, sending nothing, when the board
// has no I2C access object.

#include <cstdint>

// Points the read pointer at `regadr` (0xE1) and reads one byte into *out, up to 201 times;
// ERR_SET_VALUE after the last failure, *out untouched. ERR_PARAM_INVALID for a null out.
int32_t OW_ReadRegister(int boardno, int devadr, uint32_t i2cclk, int regadr, uint8_t* out);
// One write of `regadr` and `regvalue` together; the access object's result.
int32_t OW_WriteRegister(int boardno, int devadr, uint32_t i2cclk, int regadr, int regvalue);
// One write of the lone byte `regadr`.
int32_t OW_SetRegister(int boardno, int devadr, uint32_t i2cclk, int regadr);
// One write of the 1-Wire Reset command (0xB4); does not wait for the line.
int32_t OW_ResetLine(int boardno, int devadr, uint32_t i2cclk);
// Waits, at most 201 status reads without a pause, until the 1-Wire busy bit is clear: 0;
// ERR_GET_VALUE when still busy; ERR_SET_VALUE when a transfer failed while the line was last
// seen idle or in the last poll. OW_CheckLine first points the read pointer at the status
// register (again after every failed read); OW_CheckLine_Fast reads where it points already.
int32_t OW_CheckLine(int boardno, int devadr, uint32_t i2cclk);
int32_t OW_CheckLine_Fast(int boardno, int devadr, uint32_t i2cclk);

// The DS2482-800's Channel Select code of line channel modulo 8: the line in the low four
// bits, its complement to 15 in the high four (0xF0, 0xE1 ... 0x87).
constexpr uint8_t OW_ChannelSelectCode(int channel)
{
    const auto line = static_cast<uint8_t>(static_cast<unsigned>(channel) % 8);
    return static_cast<uint8_t>((15 - line) << 4 | line);
}
