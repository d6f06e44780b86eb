#pragma once

#include <cstdint>

// The channel-clock word of I2C channel 0 to 7 (0x00010000 << channel); 0 for any other.
uint32_t I2C_ChannelBit(uint32_t channel);

// Selects the I2C channel of the board's master by writing the channel-clock word to BAR 1
// offset 0x50. Answers 0; 12121212 for a word that is not exactly one bit of 16-27 (the
// board untouched); 776 when the register refused five writes; 23232323 when the channel
// switch of a 0x020D7324 board stayed busy for 100 ms.
int32_t I2C_SetChnClkSource(int nBoardNo, uint32_t ClkSource);
