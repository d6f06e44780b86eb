#pragma once

// The reference output of the 7324 boards: the ARef channel 0 value as a 20-bit PWM word in
// BAR 1 0xF0, interpolated from the points "CalMethod/IntRef" (volts) and "IntRef" below the
// board's calibration node (words), then the AI updater's finalizeUpdate for the calibration
// source that follows the reference. No state; made for each use.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_a_ref {

class Qorin7324Family : public IfUpdateARef {
public:
    // ERR_AREF_CHANNEL_NOT_VALID for a channel other than 0; ERR_INTERNAL_ERROR for a value that
    // is not a voltage, missing calibration or fewer than two points; the write's code; then
    // ERR_BOARD_TYPE_NOT_VALID without the board's own AI updater, else its finalizeUpdate
    // folded in. The word is clamped to the register's range.
    int updateHardware(int board_no, int channel_no) override;
    // Bits 0..19 of the word, bits 20..31 kept: ERR_GET_VALUE (nothing written) for a failed
    // read, ERR_INTERNAL_ERROR for a refused write.
    int setCalPwm(int board_no, int value) override;
};

} // namespace param_update_a_ref
