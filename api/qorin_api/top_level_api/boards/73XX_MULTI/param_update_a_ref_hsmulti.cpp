/*
 * Turns the board's reference setting into a 20-bit PWM word and writes it to one register.
 * updateHardware checks channel and mode, converts the value to volts, has getCalPoints read the
 * calibration from the base EEPROM document, and passes the interpolated word to setCalPwm.
 * Positive result codes stop the path; zero and negative ones let it go on.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_a_ref_hsmulti.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/units/scalar.h"
#include "xml_wrapper/xpugi.h"

namespace param_update_a_ref {

using i2c_transfer::logResultCode;

namespace hsmulti {

constexpr uint32_t kBar1 = 1;
constexpr uint32_t kPwmRegister = 0x140;
constexpr uint32_t kPwmMask = 0xFFFFF;
constexpr int32_t kVolt = 0x10000;
constexpr int32_t kModeDisable = 10;
constexpr int32_t kModeRefPos = 11;

int getCalPoints(int board_no, CalPointMap& points)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {},", board_no, 0);
    // pugi nodes are handles into the document, so it has to stay alive until readCalPoints is
    // done.
    const auto document = board_plugins::boardOf(board_no).getBaseEepromXml();
    const pugi::xml_node root = document != nullptr ? document->document_element() : pugi::xml_node();
    // An empty node tests false, which covers both an absent document and one without a root
    // element.
    if (!root)
        return ERR_INTERNAL_ERROR;
    const pugi::xml_node method = xpugi::selectNode(root, "CalMethod/IntRef").node();
    const pugi::xml_node calibration = xpugi::selectNode(root, "BaseCal/IntRef").node();
    if (!method || !calibration)
        return ERR_INTERNAL_ERROR;
    return readCalPoints(method, calibration, points);
}

} // namespace hsmulti

using namespace hsmulti;

int QorinHSMulti::updateHardware(int board_no, int channel_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    QORIN_LOG_DEBUG("Call");
    if (channel_no != 0)
        return ERR_AREF_CHANNEL_NOT_VALID;
    const ARefChannelProp& aref = board_plugins::recordOf(board_no).m_aref_channel;
    // Only the low 16 bits select the mode: 0x1000B counts as 11, RefPos.
    const int32_t mode = aref.mode & 0xFFFF;
    if (mode == kModeDisable)
        return setCalPwm(board_no, 0);
    if (mode != kModeRefPos)
        return ERR_INTERNAL_ERROR;
    const Scalar volts = Scalar {aref.value, aref.unit}.convertTo(kVolt);
    if (!volts.isValid())
        return ERR_INTERNAL_ERROR;
    CalPointMap points;
    const int read = getCalPoints(board_no, points);
    logResultCode(qorinTraceScope, read);
    // A negative code is a warning; it is kept and combined with the write's result below.
    if (read > 0)
        return read;
    // A voltage beyond the calibrated span gives at most 0xFFFFF, so the word cannot overflow the
    // mask.
    const std::optional<uint32_t> word = interpolateCalPwmClamped(points, volts.value, kPwmMask);
    if (!word) {
        QORIN_LOG_DEBUG("Unable to interpolate CalPWM");
        return ERR_INTERNAL_ERROR;
    }
    return combineResult(read, setCalPwm(board_no, static_cast<int>(*word)));
}

// Changes only the bits under kPwmMask. updateHardware uses it for both modes, with 0 to disable.
int QorinHSMulti::setCalPwm(int board_no, int value)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int value = {},", board_no, value);
    const int result = board_plugins::replaceRegisterBits(board_no, kBar1, kPwmRegister, kPwmMask,
                                                          static_cast<uint32_t>(value));
    logResultCode(qorinTraceScope, result);
    return result;
}

} // namespace param_update_a_ref
