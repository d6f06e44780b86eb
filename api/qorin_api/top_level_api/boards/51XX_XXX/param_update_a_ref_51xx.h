#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_a_ref {

// The 51XX boards: the reference voltage of ARef channel 0 as the calibration PWM word in bits
// 0..19 of BAR 1 0x140, interpolated from "CalMethod/IntRef" and "BaseCal/IntRef" of the base
// EEPROM document.
class Qorin51xx : public IfUpdateARef {
public:
    // ERR_AREF_CHANNEL_NOT_VALID for a channel other than 0; ERR_INTERNAL_ERROR for a value that
    // is not a voltage, missing calibration or fewer than two points (nothing written);
    // otherwise what setCalPwm answers for the word, clamped to 0..0xFFFFF.
    int updateHardware(int board_no, int channel_no) override;
    // The value's bits 0..19 into the register, bits 20..31 kept; ERR_SET_VALUE when the device
    // refuses the write.
    int setCalPwm(int board_no, int value) override;
};

} // namespace param_update_a_ref
