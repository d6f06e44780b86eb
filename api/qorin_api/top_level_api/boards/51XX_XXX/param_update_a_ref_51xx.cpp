/*
 * Turns the recorded reference voltage into a PWM word and stores it in the low 20 bits of a
 * register. updateHardware validates the channel, converts the value to volts and interpolates
 * between the calibration points, then passes the word to setCalPwm. Any error before that last
 * step leaves the register unchanged.
 */
#include "qorin_api/top_level_api/boards/51XX_XXX/param_update_a_ref_51xx.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"
#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"
#include "qorin_api/units/scalar.h"

#include <optional>

namespace param_update_a_ref {
namespace {

constexpr uint32_t kBar1 = 1;
constexpr uint32_t kCalPwmRegister = 0x140;
constexpr uint32_t kPwmMask = 0xFFFFF;
constexpr int32_t kVolt = 0x10000;

} // namespace

int Qorin51xx::updateHardware(int board_no, int channel_no)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    QORIN_LOG_DEBUG("Call");
    if (channel_no != 0)
        return ERR_AREF_CHANNEL_NOT_VALID;
    const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(board_no)->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const Scalar volts = Scalar {record->m_aref_channel.value, record->m_aref_channel.unit}.convertTo(kVolt);
    if (!volts.isValid())
        return ERR_INTERNAL_ERROR;
    CalPointMap points;
    // Only a positive code ends the update here; otherwise the interpolation decides whether the
    // points suffice.
    if (const int read = getIntRefCalPoints(board_no, points); read > 0) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(read));
        return read;
    }
    const std::optional<uint32_t> word = interpolateCalPwmClamped(points, volts.value, kPwmMask);
    if (!word) {
        QORIN_LOG_DEBUG("Unable to interpolate CalPWM");
        return ERR_INTERNAL_ERROR;
    }
    // The word was clamped to 20 bits, so the cast to int cannot change it.
    return setCalPwm(board_no, static_cast<int>(*word));
}

int Qorin51xx::setCalPwm(int board_no, int value)
{
    const uint32_t old = BoardRegisterRead(board_no, kBar1, kCalPwmRegister);
    // Read-modify-write that keeps the upper 12 bits: old 0xABC12345 with value 0x54321 gives
    // 0xABC54321.
    const uint32_t word = (static_cast<uint32_t>(value) & kPwmMask) | (old & ~kPwmMask);
    return BoardRegisterWrite(board_no, kBar1, kCalPwmRegister, word) ? 0 : static_cast<int>(ERR_SET_VALUE);
}

} // namespace param_update_a_ref
