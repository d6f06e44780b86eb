#pragma once

// The internal calibration reference of the accelerometer and strain-gauge boards: a PCA9554
// expander (number 1, channel word 0x4000000) whose output byte selects the reference from the
// board's reference value (1..8) and mode (1..9).

#include <cstdint>

// The routine of the board's internal name: its result; ERR_BOARD_TYPE_NOT_VALID for a board
// without one.
int ParamUpdateIntCal(int nBoardNo);
int _ParamUpdateIntCal_Qorin_dACC(int nBoardNo);

// The expander's output byte; false for a value or mode out of range.
bool intCalOutputByte(int32_t refValue, int32_t refMode, uint8_t& byte);
