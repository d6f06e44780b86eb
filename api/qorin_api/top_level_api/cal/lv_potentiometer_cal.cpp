#include "qorin_api/top_level_api/cal/lv_potentiometer_cal.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/cal/cal_support.h"
#include "qorin_api/top_level_api/i2c/potentiometers.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace cal {
namespace lv_potentiometer_cal_detail {

constexpr const char* kPotentiometerBoards[] = {"QORIN-5138-LV", "QORIN-5109-LV", "QORIN-5138-ACC"};
constexpr int kWordFallback = 128;
constexpr float kHighPassOff = 2147480064.0F;    // "Off"
constexpr float kHighPassNotUsed = 2147482624.0F; // PARAM_NOT_USED

bool hasPotentiometers(const std::string& internalName)
{
    for (const char* name : kPotentiometerBoards)
        if (::strcasecmp(internalName.c_str(), name) == 0)
            return true;
    return false;
}

// The node's text as a whole integer with an optional sign; 128 when it is none.
int potentiometerWord(const pugi::xml_node& node)
{
    const std::string text = xpugi::getNodeText(node);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return kWordFallback;
    return static_cast<int>(value);
}

} // namespace lv_potentiometer_cal_detail

using namespace lv_potentiometer_cal_detail;

int SetBoardSpecCalData(int board, int channel)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", board, channel);
    const QorinBoard* b = support::validBoard(board);
    const tagBOARD_AI_CHANNEL_PROP* record = support::aiChannel(board, channel);
    if (b == nullptr || record == nullptr)
        return ERR_INTERNAL_ERROR;
    if (!hasPotentiometers(b->getInternalName()))
        return 0;
    const pugi::xml_node aiNode = b->getBaseEepromXml() != nullptr ? findChannelAINodeBase(board, channel) : pugi::xml_node();
    if (!aiNode) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
    const pugi::xml_node entry = xpugi::selectChildPath(aiNode, fmt::format("ADC/Range/ID{}", record->HWRangeNode0.ID));
    if (!entry)
        return 0;
    const bool dcCoupled = record->hpfilter_val == 0.0F || record->hpfilter_val == kHighPassOff ||
                           record->hpfilter_val == kHighPassNotUsed;
    const pugi::xml_node gain = entry.child("GainDAC");
    const pugi::xml_node offset = entry.child(dcCoupled ? "OffsetPoti" : "OffsetPotiAC");
    if (!gain || !offset) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
    const int g = QorinLV_SetGainPoti(board, channel, potentiometerWord(gain));
    QN_CMD_LOG_RESULT(g > 0 ? g : 0);
    const int o = QorinLV_SetOffsetPoti(board, channel, potentiometerWord(offset));
    QN_CMD_LOG_RESULT(o > 0 ? o : 0);
    if (o > 0)
        return o;
    return g > 0 ? g : 0;
}

} // namespace cal
