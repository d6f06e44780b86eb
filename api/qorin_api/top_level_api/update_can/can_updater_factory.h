#pragma once

// A board's CAN termination updater, chosen by the board's type; the classes come from the
// board-family registry (top_level_api/boards/). Made once per board with its backends.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>
#include <string_view>

namespace param_update_can {

// The class that switches the termination of a board type; empty for a type without one.
std::string_view canUpdaterClassFor(int boardType);

} // namespace param_update_can

// Empty for a board type without termination control, or one whose class no family
// registered. "Singleton not instantiated" without the board manager.
std::shared_ptr<param_update_can::IfUpdateCan> createCanUpdater(int board);
