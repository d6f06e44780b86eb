#pragma once

#include <cstdint>

inline constexpr int kDriverRequestNameCount = 127;
inline constexpr int kI2cClockSourceCount = 13;

// The name of a full request code (0xC00A9A00 + nr, not the bare number), "humbug" for a
// code without one.
const char* DriverRequestName(uint32_t code);
// "None", "SCL_CH0" .. "SCL_CON", "bummer clock" for any other number.
const char* I2cClockSourceName(int clockSource);
