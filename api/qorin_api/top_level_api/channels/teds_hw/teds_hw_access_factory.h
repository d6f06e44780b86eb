#pragma once

// The TEDS hardware access of a board, chosen by the board's "TedsType": each value names the
// access class of one board family, which the family's row of the board-family registry
// (low_level_api/board_plugins/) makes.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

namespace teds {

// A new object for each call; empty for a board without TEDS access: no board manager or
// property document, no "TedsType", "None", or a value no row answers (logged once a value).
std::shared_ptr<IfTEDSHWAccess> makeTEDSHWAccess(int boardno);

} // namespace teds
