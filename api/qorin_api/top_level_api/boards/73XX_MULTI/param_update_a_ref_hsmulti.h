#pragma once

// The reference output of the 73XX high-speed multi-input boards: mode "Disable" writes PWM
// word 0, mode "RefPos" the word for the ARef channel 0 value, interpolated from
// "CalMethod/IntRef" and the first "BaseCal/IntRef" of the base EEPROM document, into bits
// 0..19 of BAR 1 0x140. No state; made for each use.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_a_ref {

class QorinHSMulti : public IfUpdateARef {
public:
    // ERR_AREF_CHANNEL_NOT_VALID for a channel other than 0; ERR_INTERNAL_ERROR for another
    // mode, a value that is not a voltage, missing calibration or fewer than two points;
    // otherwise the calibration step's warning with the write's result folded in. The word is
    // clamped to the register's range.
    int updateHardware(int board_no, int channel_no) override;
    // As Qorin7324Family::setCalPwm, on 0x140.
    int setCalPwm(int board_no, int value) override;
};

} // namespace param_update_a_ref
