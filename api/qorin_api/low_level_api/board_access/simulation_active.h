#pragma once

#include "qorin_api/low_level_api/device_table.h"

#include <atomic>

// Set by driver start-up while the library runs on simulated boards (forced by the
// configuration or because no hardware was found), cleared otherwise.
inline std::atomic<bool> simulationActive {false};

// Whether a board runs on the simulator: every board while the library simulates, the virtual
// board always.
inline bool isSimulatedBoard(int board)
{
    return board == kVirtualBoardNo || simulationActive.load();
}
