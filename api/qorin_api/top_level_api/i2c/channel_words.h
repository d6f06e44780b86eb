#pragma once

// The channel-clock words of the I2C channels that particular parts of the boards sit on, and
// the two active-low front-end enable bits.

#include <cstdint>

// Channel 0 (0x00010000) for AI channels 0 to 3, channel 4 (0x00100000) for 4 to 7, else 0
// (no limit monitor).
uint32_t I2C_ChannelWordAiGroup(int32_t channel);
// The 1-Wire bridge's channel of the 5138 low-voltage boards: channel 11.
uint32_t I2C_TedsChannelWord_5138LV();
// Of the 8652 strain-gauge and accelerometer boards: channel 10.
uint32_t I2C_TedsChannelWord_8652dSTG();
uint32_t I2C_TedsChannelWord_8652dACC();
// Of the 8652 multi-input boards: the channel's own, I2C_ChannelBit.
uint32_t I2C_TedsChannelWord_8652MULTI(int32_t channel);

// Bits 17 (first) and 16 (second) of a front-end control word, active low: 1 clears its bit,
// 0 sets it, any other value leaves it. Always 0; board and channel are not used.
int32_t setActiveLowEnableBits(int32_t board, int32_t channel, int32_t first, int32_t second, int32_t& word);
