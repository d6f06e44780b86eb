#pragma once

#include "qorin_api/top_level_api/services/firmware/board_checks.h"

namespace hwtest {

// The checks that the board's "Base", "Con" and "mcu" items run and read, as the firmware
// sub-targets forward them.
IfBoardChecks& boardItemChecks();

} // namespace hwtest
