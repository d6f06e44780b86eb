#pragma once

// A board's calibration access, chosen by "BoardSetup/BaseBoard/CalAccessType" of its property
// document (letter case ignored): the families' variants come from the board-family registry
// (top_level_api/boards/), everything else, also a variant no family registered, gets
// cal::CalAccessBase. Made once per board with its backends.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>
#include <string>

namespace cal {

// The class a "CalAccessType" text selects: "CalAccessBase" for any text the table lacks.
std::string calAccessClassFor(const std::string& key);

} // namespace cal

// "Singleton not instantiated" without the board services.
std::shared_ptr<cal::IfCalAccess> createCalAccess(int board);
