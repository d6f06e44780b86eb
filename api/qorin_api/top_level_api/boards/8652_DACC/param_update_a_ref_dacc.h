#pragma once

// The reference output of the 8652 accelerometer boards: a calibrated level with the mode's
// routing on board-level PCA9554 device 1. No state; made for each use.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_a_ref/level_switched_reference.h"

namespace param_update_a_ref {

class QorinDAcc : public IfUpdateARef {
public:
    // As updateLevelSwitchedReference, routed by the mode.
    int updateHardware(int board_no, int channel_no) override
    {
        return updateLevelSwitchedReference(board_no, channel_no, ReferenceRouting::byMode);
    }
    // The board has no calibration PWM.
    int setCalPwm(int, int) override { return ERR_COMMAND_INVALID; }
};

} // namespace param_update_a_ref
