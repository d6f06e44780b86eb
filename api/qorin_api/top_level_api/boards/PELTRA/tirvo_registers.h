#pragma once

// The FPGA registers of the TIRVO I/O board that its plug-ins use (byte offsets in BAR 1).

#include <cstdint>

namespace tirvo {

inline constexpr uint32_t kBar = 1;
inline constexpr uint32_t kExcitationDac = 0x700; // + 4 per channel, low 16 bits
inline constexpr uint32_t kSupplyDac = 0x720;     // + 4 per channel, low 16 bits
// Bits 0-19 the reference output's PWM word, bit 20 the short-input calibration enable.
inline constexpr uint32_t kCalPwm = 0x740;
inline constexpr uint32_t kPwmBits = 0xFFFFF;
inline constexpr uint32_t kCalShortInput = 1U << 20;
inline constexpr uint32_t kAdcEnable = 0x8C;        // REG_ADC_EN
inline constexpr uint32_t kDioBusEnable = 0x40A0;   // REG_DIO_BUS_EN
inline constexpr uint32_t kDigitalOutputs = 0x40AC; // bits 8-11: DIO channels 8-11

} // namespace tirvo
