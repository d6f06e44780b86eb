#pragma once

// A board's calibration access, chosen by "BoardSetup/BaseBoard/CalAccessType" of its property
// document (letter case ignored): the families' variants come from the rows of the
// board-family registry (low_level_api/board_plugins/); any value no row answers gets
// cal::CalAccessBase. Made once per board with its backends.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

// "Singleton not instantiated" without the board services.
std::shared_ptr<cal::IfCalAccess> createCalAccess(int board);
