#include "qorin_api/top_level_api/boards/SUB/paramupdateai_sub_xv.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>
#include <utility>

namespace paramupdateai {
namespace {
constexpr uint32_t kBar = 1;
constexpr uint8_t kAutoRanging = 0x80;
constexpr int kChannels = 8;
constexpr std::array<std::pair<int, uint8_t>, 4> kRangeCodes = {{{1, 3}, {10, 2}, {100, 1}, {1000, 0}}};
} // namespace

std::optional<uint8_t> SubModuleXV::rangeCode(float hwRangeMax)
{
    // Truncated toward zero: 9.99 is 9, which has no code.
    if (!(hwRangeMax > -1.0F && hwRangeMax < 2000.0F))
        return std::nullopt;
    const int whole = static_cast<int>(hwRangeMax);
    for (const auto& [range, code] : kRangeCodes)
        if (range == whole)
            return code;
    return std::nullopt;
}

int32_t SubModuleXV::updateRange(const tagBOARD_AI_CHANNEL_PROP& record) const
{
    QORIN_TRACE_SCOPE(4, "void");
    if (channel < 0 || channel >= kChannels) {
        QN_CMD_LOG_RESULT(ERR_AI_CHANNEL_NOT_VALID);
        return ERR_AI_CHANNEL_NOT_VALID;
    }
    const std::optional<uint8_t> code = rangeCode(record.HWRangeMax);
    if (!code) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const uint8_t lane = static_cast<uint8_t>(*code | (record.AutoRanging == 1 ? kAutoRanging : 0));
    const uint32_t reg = channel < 4 ? REG_XV_RANGE_CH0_3 : REG_XV_RANGE_CH4_7;
    const uint32_t shift = 8U * static_cast<uint32_t>(channel % 4);
    // A read that failed would clear the lanes of the register's other three channels.
    const std::optional<uint32_t> old = board_plugins::readRegister(board, kBar, reg);
    if (!old) {
        QN_CMD_LOG_RESULT(ERR_GET_VALUE);
        return ERR_GET_VALUE;
    }
    const uint32_t value = (*old & ~(0xFFU << shift)) | (static_cast<uint32_t>(lane) << shift);
    if (!BoardRegisterWrite(board, kBar, reg, value)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace paramupdateai
