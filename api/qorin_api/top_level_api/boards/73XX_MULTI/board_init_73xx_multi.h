#pragma once

#include <cstdint>

// The initialisation sequence of the 73XX high-speed multi-input boards: the clock reset; when
// the board's analog-input updater is the multi-input one, the relay front ends of every
// channel brought to their rest images (pins made outputs, a 20 ms pulse between two rest
// passes, the low-current state kept as the chip holds it); then per channel the low-current
// state read into the updater, the CMR and C-trim settings and the DAC powered up (a chain that
// stops at its first error); last the board expander of the channel indicators made outputs
// and every channel's indicator pair set. The folded result of the direction writes, the
// chains and the expander; relay and indicator writes are only logged. "Singleton not
// instantiated" without the board manager, before anything is written. The initialisation
// table's entry of that name reaches it through the board-family registry.
namespace boards_73xx_multi {
int32_t initQorin_73xx_Multi(int board_no);
} // namespace boards_73xx_multi
