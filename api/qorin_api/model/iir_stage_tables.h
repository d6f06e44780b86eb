#pragma once

#include <array>
#include <cstdint>

// The stage base registers (BAR 1 byte offsets) of the 73XX boards' IIR blocks, by the layout
// selector of the board's IIR information word: selector 0 the five stages of the decimating
// block, any other selector the eight stages of the direct block.
inline constexpr std::array<uint32_t, 5> IirStageTable5 {0x200, 0x210, 0x220, 0x230, 0x280};
inline constexpr std::array<uint32_t, 8> IirStageTable8 {0x1200, 0x1220, 0x1240, 0x1260,
                                                         0x1280, 0x12A0, 0x12C0, 0x12E0};
