#pragma once

#include <cstdint>

// Unit codes of the value unit table, spelled out so that tests do not derive them from the
// table under test.
namespace unit_codes {

constexpr int32_t V = 0x00010000;
constexpr int32_t mV = 0x00011003;
constexpr int32_t kV = 0x00010003;
constexpr int32_t GV = 0x00010009;
constexpr int32_t pV = 0x0001100C;
constexpr int32_t A = 0x00020000;
constexpr int32_t mA = 0x00021003;
constexpr int32_t Hz = 0x00040000;
constexpr int32_t mHz = 0x00041003;
constexpr int32_t kHz = 0x00040003;
constexpr int32_t msec = 0x00071003;
constexpr int32_t usec = 0x00071006;
constexpr int32_t percent = 0x00090000;
constexpr int32_t perMille = 0x00090001;

} // namespace unit_codes
