#pragma once

// The control registers of the AK4452 codec of the analog-output boards, at the caller's 8-bit
// address on the I2C channel of `i2cclk`. Each transfer is tried up to 11 times, selecting the
// channel in every attempt; 0 or ERR_SET_VALUE.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace i2c_ak4452 {

// One codec register: its value (the low 8 bits are sent) and whether the caller's update
// logic is to write it.
struct AK4452Reg {
    uint32_t value = 0;
    bool write = false;
};

inline constexpr size_t kRegisterCount = 13;

} // namespace i2c_ak4452

// Registers 0x00 to 0x0C in one transfer from register 0; ERR_PARAM_INVALID, nothing sent,
// for a map of another size.
int32_t set_AK4452RegMap(int nBoardNo, int dev_addr, int i2cclk, const std::vector<i2c_ak4452::AK4452Reg>& map);
int32_t set_AK4452Reg(int nBoardNo, int dev_addr, int i2cclk, int regAddress, const i2c_ak4452::AK4452Reg& reg);
