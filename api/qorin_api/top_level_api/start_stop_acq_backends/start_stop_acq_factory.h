#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

namespace qorin {

// The start/stop backend the board's "BoardSetup/BaseBoard/AcqCtrl/StartStop" names (letter case
// ignored): "kalo2" built here, any other name from the board-family registry's row that
// answers it ("tirvo"); empty for a board number above 128, a missing element or a name no row
// answers. "Singleton not instantiated" without the board manager.
std::shared_ptr<IfStartStopAcq> createStartStopAcq(int boardNo);

} // namespace qorin
