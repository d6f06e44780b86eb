#pragma once

// Digital potentiometers (AD5245 at 0x58 + 2 * HWaddress, TPL0401A) and the trims of the 51XX
// low-voltage amplifier channels 0 to 7: offset (AD5245 0) and gain (AD5245 1) potentiometers
// and the C-trim, stepped through bits 4 (select) and 5 (step line) of the channel's TCA6424
// at 0x44. The trims take the other bits of every word from the channel's front-end control
// word in the board's record and never write it back.

#include <cstdint>

// On the channel selected now; ERR_SET_VALUE after 11 failed attempts.
int32_t I2C_SetAD5245(int nBoardNo, int HWaddress, int S_RegVal);
// The wiper (0 to 255); ERR_GET_VALUE after 10 failed attempts, *R_RegVal unchanged.
// ERR_PARAM_INVALID for a null R_RegVal.
int32_t I2C_GetAD5245(int nBoardNo, int HWaddress, int* R_RegVal);
// One register write through the board's I2C access object (its own retries); its result,
// or ERR_INTERNAL_ERROR when the board has none.
int32_t I2C_SetTPL0401A(int nBoardNo, int dev_addr, int i2cclk, int i2c_val);

// A channel that cannot be selected (above 7 included) answers the selection's code and
// nothing is written. The trims answer ERR_INTERNAL_ERROR for a channel beyond the records'
// channel blocks before they read anything.
int32_t QorinLV_SetGainPoti(int boardno, int channelno, int regval);
int32_t QorinLV_SetOffsetPoti(int boardno, int channelno, int regval);
int32_t QorinLV_SelectCTrimm(int boardno, int channelno);
int32_t QorinLV_DeselectCTrimm(int boardno, int channelno);
// Both lines on the channel selected last (no selection of its own).
int32_t QorinLV_SetCTrimDat(int boardno, int channelno, bool high, bool selected);
// Selects the channel, lowers both lines, selects the trim, pauses 1 ms, pulses the step line
// `steps` times and deselects. Every step runs; the first error wins, else the last result.
int32_t QorinLV_SetCTRIMM(int boardno, int channelno, int steps);
