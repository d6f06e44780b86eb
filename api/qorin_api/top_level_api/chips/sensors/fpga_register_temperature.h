#pragma once

#include <cstdint>

// A 32-bit board register holding the temperature in 1/4096 degree Celsius. 0; the register
// read's code (ERR_GET_VALUE) with *value untouched; ERR_INTERNAL_ERROR for a null value or a
// BAR index above 2.
int32_t readFpgaRegisterTemperature(int board, uint8_t bar, uint16_t offset, double* value);
