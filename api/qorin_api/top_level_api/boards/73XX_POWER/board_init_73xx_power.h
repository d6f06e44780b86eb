#pragma once

#include <cstdint>

// The initialisation sequences of the 73XX sub-module board and of the power boards of both
// revisions. Every step is logged and folded (an error wins, else the first warning); an
// error skips only the rest of its power channel. The temperature sensor is configured last.
namespace boards_73xx_power {

// The TMP112 on I2C channel 1 at 4 Hz, 12 bits, comparator mode.
int32_t initQorin_73xx_Sub(int board_no);
// Per power channel: its multiplexer port, the expander's directions and rest word 0x7777,
// then the CMR and C-trim commands; the multiplexer stays on the last channel's port. Then
// the TMP112.
int32_t initQorin_73xx_Power(int board_no);
// The same with the rest word 0x8080, the multiplexer switched off after every channel.
int32_t init_Qorin3_73xx_Power_V2(int board_no);

} // namespace boards_73xx_power
