/*
 * Turns the configured level of the reference output into a PWM word and writes it to the board.
 * updateHardware checks channel and mode, converts the level to volts, interpolates on the
 * calibration points and hands the code to setCalPwm. The register also holds a bit that isn't
 * part of the word, so setCalPwm reads it before writing.
 */
#include "qorin_api/top_level_api/boards/PELTRA/param_update_a_ref_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/boards/PELTRA/tirvo_registers.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"
#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"
#include "qorin_api/units/scalar.h"

#include <optional>

namespace param_update_a_ref {
namespace {
// Mode codes, compared with the low 16 bits of the stored mode.
constexpr int32_t kModeDisable = 10;
constexpr int32_t kModeRefPos = 11;
constexpr int32_t kVolts = 0x10000;
} // namespace

int UpdateARef_TIRVO::setCalPwm(int board, int value)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, uint32 value = 0x{:08X},", board, static_cast<uint32_t>(value));
    const std::optional<uint32_t> old = board_plugins::readRegister(board, tirvo::kBar, tirvo::kCalPwm);
    if (!old) {
        QN_CMD_LOG_RESULT(ERR_GET_VALUE);
        return ERR_GET_VALUE;
    }
    // Takes bit 20 from the register and bits 0 to 19 from the value: old 0x00112345 with value
    // 0x00054321 gives 0x00154321.
    const uint32_t word = (*old & tirvo::kCalShortInput) | (static_cast<uint32_t>(value) & tirvo::kPwmBits);
    if (!BoardRegisterWrite(board, tirvo::kBar, tirvo::kCalPwm, word)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

int UpdateARef_TIRVO::updateHardware(int board_no, int channel_no)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    QORIN_LOG_DEBUG("Call");
    if (channel_no != 0)
        return ERR_AREF_CHANNEL_NOT_VALID;
    const ARefChannelProp& aref = board_plugins::recordOf(board_no).m_aref_channel;
    // Drops the upper half, so 0x0001000B still compares as 11.
    const int32_t mode = aref.mode & 0xFFFF;
    // Comes before the calibration is read, so the output can be disabled on a board without
    // calibration points.
    if (mode == kModeDisable)
        return setCalPwm(board_no, 0);
    if (mode != kModeRefPos)
        return ERR_INTERNAL_ERROR;
    const Scalar volts = Scalar {aref.value, aref.unit}.convertTo(kVolts);
    if (!volts.isValid())
        return ERR_INTERNAL_ERROR;
    CalPointMap points;
    const int read = getIntRefCalPoints(board_no, points);
    QN_CMD_LOG_RESULT(read);
    // Only a positive result stops here; a negative one goes on and is returned at the end if the
    // write succeeds.
    if (read > 0)
        return read;
    const CalPwm pwm = interpolateCalPwm(points, volts.value);
    if (!pwm.ok) {
        QORIN_LOG_DEBUG("Unable to interpolate CalPWM");
        return ERR_INTERNAL_ERROR;
    }
    const int written = setCalPwm(board_no, static_cast<int>(pwm.code));
    return written != 0 ? written : read;
}

} // namespace param_update_a_ref
