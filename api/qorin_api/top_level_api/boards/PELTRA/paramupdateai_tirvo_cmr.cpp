/*
 * Transfers the stored CMR trim of one or more channels from the channel's XML node to its
 * potentiometer. For each listed channel the text is parsed and limited by readDividerResTuning,
 * then written through the channel's multiplexer path. Parse status and write result are both
 * merged into the answer, and a problem with one channel does not stop the others.
 */
#include "qorin_api/top_level_api/boards/PELTRA/paramupdateai_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_tirvo.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"

#include <cctype>
#include <climits>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

namespace paramupdateai {
namespace tirvo_cmr {

constexpr int kMiddle = 64;
constexpr int kTop = 127;

// A whole decimal number with an optional sign and nothing else, within 32 bits signed.
std::optional<int64_t> wholeNumber(const std::string& text)
{
    size_t at = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    // A lone sign or an empty text leaves no digits and is refused. At most ten digits, leading
    // zeros included, keep the sum below within 64 bits.
    if (at == text.size() || text.size() - at > 10)
        return std::nullopt;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        // The cast matters because isdigit is undefined for negative char values other than EOF. A
        // blank or a decimal point ends up here too, so "12.5" is refused.
        if (std::isdigit(static_cast<unsigned char>(text[at])) == 0)
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    value = text[0] == '-' ? -value : value;
    // Ten digits can still exceed 32 bits: 2147483648 passes the loop and is refused here, whereas
    // -2147483648 is accepted.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return value;
}

} // namespace tirvo_cmr

int ChannelUpdateAI_TIRVO::readDividerResTuning(pugi::xml_node node, int32_t* status)
{
    const auto report = [&](int32_t code) {
        if (status != nullptr)
            *status = code;
    };
    // A missing node and an empty one are treated alike: both mean no trim, which is the middle
    // position and no error.
    const std::string text = node ? xpugi::getNodeTextRaw(node) : std::string();
    if (text.empty()) {
        report(0);
        return tirvo_cmr::kMiddle;
    }
    const std::optional<int64_t> value = tirvo_cmr::wholeNumber(text);
    if (!value) {
        report(ERR_INVALID_VALUE);
        return 0;
    }
    // A stored 200 becomes 127 and a stored -3 becomes 0, both with the warning; 0 and 127
    // themselves pass unchanged.
    if (*value > tirvo_cmr::kTop || *value < 0) {
        report(WARNING_AI_CAL_CMR_ADJUSTED);
        return *value < 0 ? 0 : tirvo_cmr::kTop;
    }
    report(0);
    return static_cast<int>(*value);
}

int ChannelUpdateAI_TIRVO::updateDividerCompResCMR(int channelno_or_all)
{
    QORIN_TRACE_SCOPE(4, " int m_boardno = {}, int channelno_or_all = {},", m_boardno, channelno_or_all);
    std::vector<int32_t> channels;
    // A channel the board does not have gives no channel and 0.
    GetAIChannelIndexList(&channels, m_boardno, channelno_or_all);
    int result = 0;
    for (const int32_t channel : channels) {
        const pugi::xml_node tuning =
            xpugi::selectChildPath(findChannelAINodeBase(m_boardno, channel), "DividerResTuning/ID0");
        int32_t status = 0;
        const int value = readDividerResTuning(tuning, &status);
        QN_CMD_LOG_RESULT(status);
        result = combineResult(result, status);
        // The write follows whatever the status was, so a refused text sets the wiper to 0. The
        // value is already within 0 to 127, and the mask does not alter it.
        const int32_t written = param_update_tirvo::updateTPL0401(
            m_board, param_update_tirvo::getTirvoI2CMuxPath(channel), static_cast<uint8_t>(value & 0xFF));
        QN_CMD_LOG_RESULT(written);
        result = combineResult(result, written);
    }
    return result;
}

} // namespace paramupdateai
