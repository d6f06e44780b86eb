/*
 * Sets the reference output in three steps: convert the requested value to volts, interpolate a
 * PWM word from the board's calibration points and write it, then let the AI updater refresh its
 * expander. The order matters, because the final step acts on a reference that is already
 * programmed. Errors before the write leave the register unchanged.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_a_ref_7324_family.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/units/scalar.h"
#include "xml_wrapper/xpugi.h"

namespace param_update_a_ref {

using i2c_transfer::logResultCode;

namespace aref7324 {

constexpr uint32_t kBar1 = 1;
constexpr uint32_t kPwmRegister = 0xF0;
constexpr uint32_t kPwmMask = 0xFFFFF;
constexpr int32_t kVolt = 0x10000;

int getCalPoints_7324_Family(int board_no, CalPointMap& points)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {},", board_no, 0);
    const QorinBoard& board = board_plugins::boardOf(board_no);
    // The pugixml nodes taken from this document are handles that own nothing, so the pointer must
    // stay in scope until readCalPoints is done.
    const auto document = board.getBaseEepromXml();
    const pugi::xml_node root = document != nullptr ? document->document_element() : pugi::xml_node();
    const pugi::xml_node calNode = board.getCalNode();
    const pugi::xml_node method = xpugi::selectChildPath(root, "CalMethod/IntRef");
    const pugi::xml_node calibration = xpugi::selectNode(calNode, "IntRef").node();
    // One test covers a missing document, calibration node or either IntRef node.
    if (!root || !calNode || !method || !calibration)
        return ERR_INTERNAL_ERROR;
    return readCalPoints(method, calibration, points);
}

} // namespace aref7324

using namespace aref7324;

int Qorin7324Family::updateHardware(int board_no, int channel_no)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    if (channel_no != 0)
        return ERR_AREF_CHANNEL_NOT_VALID;
    const ARefChannelProp& aref = board_plugins::recordOf(board_no).m_aref_channel;
    const Scalar volts = Scalar {aref.value, aref.unit}.convertTo(kVolt);
    if (!volts.isValid())
        return ERR_INTERNAL_ERROR;
    CalPointMap points;
    const int read = getCalPoints_7324_Family(board_no, points);
    logResultCode(qorinTraceScope, read);
    // Only a positive code stops the update. Any other code is carried on and merged with the
    // write's result.
    if (read > 0)
        return read;
    // The mask doubles as the upper limit, so the largest word is 0xFFFFF = 1048575.
    const std::optional<uint32_t> word = interpolateCalPwmClamped(points, volts.value, kPwmMask);
    if (!word) {
        QORIN_LOG_DEBUG("Unable to interpolate CalPWM");
        return ERR_INTERNAL_ERROR;
    }
    const int written = setCalPwm(board_no, static_cast<int>(*word));
    logResultCode(qorinTraceScope, written);
    const int result = combineResult(read, written);
    const auto backends = board_plugins::boardOf(board_no).getBackends();
    const auto updater = backends != nullptr ? backends->getChannelUpdateAI() : nullptr;
    // The PWM word is already written when this error is returned.
    if (updater == nullptr || updater->getBoardNo() != board_no)
        return combineResult(result, ERR_BOARD_TYPE_NOT_VALID);
    // On the 7324 updaters this derives the select code from the ARef mode again and rewrites the
    // expander.
    const int finalized = updater->finalizeUpdate();
    logResultCode(qorinTraceScope, finalized);
    return combineResult(result, finalized);
}

int Qorin7324Family::setCalPwm(int board_no, int value)
{
    return board_plugins::replaceRegisterBits(board_no, kBar1, kPwmRegister, kPwmMask, static_cast<uint32_t>(value));
}

} // namespace param_update_a_ref
