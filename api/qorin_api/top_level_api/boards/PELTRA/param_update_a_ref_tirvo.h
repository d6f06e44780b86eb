#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_a_ref {

// The TIRVO I/O board's reference output: a PWM word in bits 0-19 of BAR 1 0x740, taken from
// the level of ARef channel 0 on the calibration points of the base EEPROM document.
class UpdateARef_TIRVO final : public IfUpdateARef {
public:
    // ERR_AREF_CHANNEL_NOT_VALID for a channel other than 0; "Disable" writes 0; "RefPos"
    // interpolates the level (extrapolated beyond the points); ERR_INTERNAL_ERROR for any other
    // mode, a level that is no voltage, missing calibration or fewer than two points.
    int updateHardware(int board_no, int channel_no) override;
    // Bits 0-19 the word, bit 20 kept, bits 21-31 cleared; ERR_GET_VALUE, nothing written, when
    // the register cannot be read, ERR_INTERNAL_ERROR when the write is refused.
    int setCalPwm(int board, int value) override;
};

} // namespace param_update_a_ref
