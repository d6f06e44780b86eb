#pragma once

// The I2C DACs of the boards: DAC7678 (eight 12-bit channels, address 0x90 + 2 * devadr),
// MCP4725 (one 12-bit channel), AD5627R (two 12-bit), AD5667R and AD5667 (two 16-bit). Each
// frame is tried up to 11 times back to back.

#include <cstdint>

// The DAC7678 channel selector: 0 to 7 channels A to H, 8 all; any other value addresses
// channel A in a write and no channel in a power-down.
using devdac_t = uint32_t;
inline constexpr devdac_t kDac7678AllChannels = 8;

// DAC7678: selects `i2cclk` once (its failure is answered, nothing sent); ERR_SET_VALUE when
// the frame failed 11 times. pwrstate 1 powers down (mode 11), any other value up.
int32_t PowerUpDownDAC7678(int boardno, int devadr, uint32_t i2cclk, uint32_t DacAddress, uint32_t pwrstate);
int32_t SetIntRefDAC7678(int boardno, int devadr, uint32_t i2cclk, bool binternalsrc_on);
// The 12-bit code; update not 0 also updates the output.
int32_t SetDAC7678(int boardno, int devadr, uint32_t i2cclk, devdac_t DacAddress, uint32_t DacVal, uint32_t update);

// Normal power mode; selects `i2c_clk` in every attempt unless it is 0. The last failing
// call's own code when all failed.
int32_t Set_MCP4725(int nBoardNo, int dev_addr, uint32_t i2c_clk, uint16_t i2c_val);

// AD56x7 writes on the channel selected now. dacaddr 0 DAC A, 1 DAC B, 2 both; update 0 input
// register, 1 write and update the channel, 2 write and update all; either out of range:
// ERR_SET_VALUE without traffic. The code sent is dacval AND dacmask. With bguard_5d and a low
// data byte of 0x5D the frame ends without its stop and a closing frame (0x30, 0, 0) follows,
// also when the first one failed. 0, or ERR_SET_VALUE when any frame failed.
int32_t I2C_SetAD5XX7(int boardno, int i2caddress, int dacaddr, int dacval, uint16_t dacmask, uint32_t update,
                      bool bguard_5d);
int32_t I2C_SetAD5667R(int boardno, int i2caddress, int dacaddr, int dacval, uint32_t update, bool bguard_5d);
// The code left-aligned in 16 bits (its low four bits dropped).
int32_t I2C_SetAD5627R(int boardno, int i2caddress, int dacaddr, int dacval, uint32_t update);
// DacAddress above 2: ERR_SET_VALUE without traffic.
int32_t I2C_PowerUpDownAD5627R(int nBoardNo, int I2CAddress, int DacAddress, bool bpower_up);
int32_t I2C_SetIntRefAD5627R(int nBoardNo, int I2CAddress, bool binternalsrc_on);
// Both channels of an AD5667 in one frame, both outputs updated at its end; selects `i2cclk`
// in every attempt. The 0x5D guard as for I2C_SetAD5XX7, within the same frame.
int32_t I2C_SetAD5667y(int boardno, int i2caddress, int i2cclk, uint16_t DacValA, uint16_t DacValB, bool bguard_5d);
