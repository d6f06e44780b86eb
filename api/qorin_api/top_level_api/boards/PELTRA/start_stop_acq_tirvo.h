#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace qorin {

// Start and stop of TIRVO boards: the routes follow timing mode, the operation mode, the external
// trigger and the "PPS" sources; the forced bit keeps the start bit.
class StartStopAcqTirvo : public IfStartStopAcq {
public:
    StartStopAcqTirvo() = default;
    explicit StartStopAcqTirvo(int) {}

    int startAcquisition(int board_no) override;
    int stopAcquisition(int board_no) override;
    int getAcqState(int board_no) override;
};

} // namespace qorin
