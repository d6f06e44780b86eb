#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

namespace qorin {

// The start/stop backend the board's "BoardSetup/BaseBoard/AcqCtrl/StartStop" names ("tirvo",
// "kalo2", letter case ignored); empty for a board number above 128, a missing element or an
// unknown name. "Singleton not instantiated" without the board manager.
std::shared_ptr<IfStartStopAcq> createStartStopAcq(int boardNo);

} // namespace qorin
