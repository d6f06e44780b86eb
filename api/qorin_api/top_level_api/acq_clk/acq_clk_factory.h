#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

namespace acq_clk {

// The clock path the board's "BoardSetup/BaseBoard/Updater/AcqClkPathType" names
// (case-insensitive); empty for a missing element or an unknown name.
std::shared_ptr<IfAcqClk> createAcqClkPath(int boardNo);

} // namespace acq_clk

// Pulses the clock reset (bit 20 of register 0x140 of BAR 1) and waits 75 ms. One process-wide
// lock spans write and wait, so boards initialised in parallel pulse one after another. The
// write's result is not looked at.
void AcqClkWriteResetBit(int boardno);
