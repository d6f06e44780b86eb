#pragma once

#include <cstdint>

// The initialisation sequence of the 73XX accelerometer boards: the clock reset, then, when the
// board's analog-input updater is the accelerometer one, the relay front ends of every channel
// brought to their rest images (pins made outputs, a 20 ms pulse between two rest passes), and
// last each channel's CMR and C-trim settings. The folded result of the direction writes and
// compensations; relay writes are only logged. "Singleton not instantiated" without the board
// manager, before anything is written. The initialisation table's entry of that name reaches it
// through the board-family registry.
namespace boards_73xx_acc {
int32_t initQorin_73xx_ACC(int board_no);
} // namespace boards_73xx_acc
