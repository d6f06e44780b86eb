#pragma once

// The initialisation of the PELTRA compact system's board: fixed set-up in BAR 4, then per
// analog channel its front-end expander's direction and its CMR trim, then the board-level
// expander's direction.

#include <array>
#include <cstdint>
#include <utility>

namespace peltra_board {

// BAR 4 {offset, value}, written in this order; two identical blocks 0x100 apart.
inline constexpr std::array<std::pair<uint32_t, uint32_t>, 8> kPeltraSetUp = {{
    {0x002, 0x01}, {0x011, 0x20}, {0x012, 0x02}, {0x01E, 0xAA},
    {0x102, 0x01}, {0x111, 0x20}, {0x112, 0x02}, {0x11E, 0xAA},
}};

// The fold over the channels: a channel whose multiplexer port cannot be opened folds
// RESULT_MUX_SELECT_FAILED and is skipped; the board-level expander's result is only logged.
int32_t initPeltra(int boardno);

} // namespace peltra_board
