#pragma once

// The temperature sensors on the boards' I2C buses: TMP112 and LM73. Addresses are the 8-bit
// (write) form; 16-bit registers travel most significant byte first.

#include <cstdint>

// Writes the configuration register (pointer 1); selects `i2c_clk` in every attempt unless it
// is 0. The last attempt's code after 11 failed attempts.
int32_t InitTMP112(int nBoardNo, uint8_t dev_address, uint32_t i2c_clk, uint32_t conf_reg_val);

namespace LM73 {
// Despite its name, reads a TMP112: the temperature register (12 bits in two's complement,
// 0.0625 degree Celsius a step) over the raw byte functions, up to 11 attempts, selecting
// `i2c_clk` in each unless it is 0. *out is 0.0 until a read succeeds; the last attempt's code
// after 11 failed attempts. ERR_PARAM_INVALID for a null out.
int32_t GetTemperature(int boardno, uint8_t dev_addr, uint32_t i2c_clk, double* out);
} // namespace LM73

// Reads an LM73 (1/128 degree Celsius a step) through the board's I2C access object, which
// interprets `i2c_clk` and retries. ERR_INTERNAL_ERROR, *out untouched, without one;
// otherwise *out is 0.0 unless the read succeeded.
int32_t GetTemperature(int nBoardNo, uint8_t dev_addr, uint32_t i2c_clk, double* out);
