#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace qorin {

// Start and stop of boards whose AcqStart and AcqSync routes are switched by their own source:
// a route held "Low" or "High" is driven high by software at start and restored at stop.
class StartStopAcqKalo2 : public IfStartStopAcq {
public:
    StartStopAcqKalo2() = default;
    explicit StartStopAcqKalo2(int) {}

    int startAcquisition(int board_no) override;
    int stopAcquisition(int board_no) override;
    int getAcqState(int board_no) override;
};

} // namespace qorin
