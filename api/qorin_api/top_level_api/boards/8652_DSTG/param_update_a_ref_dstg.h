#pragma once

// The reference output of the 8652 strain-gauge boards: a calibrated level with the mode's
// routing on board-level PCA9554 device 1, the register the analog-input updater sets to 0xE0
// while AI0 measures its excitation current. No state; made for each use.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace param_update_a_ref {

class QorinDStg : public IfUpdateARef {
public:
    // As updateLevelSwitchedReference; the level bits alone while AI0's input type is "EXCCUR".
    int updateHardware(int board_no, int channel_no) override;
    // The board has no calibration PWM.
    int setCalPwm(int, int) override { return ERR_COMMAND_INVALID; }
};

} // namespace param_update_a_ref
