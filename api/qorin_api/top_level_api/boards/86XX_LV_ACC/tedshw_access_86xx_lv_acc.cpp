#include "qorin_api/top_level_api/boards/86XX_LV_ACC/tedshw_access_86xx_lv_acc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <optional>

namespace teds {
namespace teds_86xx_detail {

constexpr uint32_t kModeIepe = 4;
constexpr uint32_t kInputIepeTedsScan = 40;
constexpr int kScanSettleMs = 20;

} // namespace teds_86xx_detail

using namespace teds_86xx_detail;

int32_t TEDSHWAccess_86xx_LV_ACC::prepareHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    const std::optional<I2CMuxPath> route = boards_86xx_lv_acc::channelRoute(aichnno);
    if (!route)
        return ERR_AI_CHANNEL_NOT_VALID;
    TEDSPreparedIEPE = board_plugins::channelSettingsOf(boardno, aichnno).Mode == kModeIepe;
    if (TEDSPreparedIEPE) {
        tagBOARD_AI_CHANNEL_PROP& channel =
            board_plugins::recordOf(boardno).m_ai_channels.at(static_cast<size_t>(aichnno));
        savedInputType = static_cast<int32_t>(channel.InputType);
        channel.InputType = kInputIepeTedsScan;
        const auto updater = board_plugins::analogUpdaterOf(boardno);
        if (updater == nullptr) {
            channel.InputType = static_cast<uint32_t>(savedInputType);
            return ERR_INTERNAL_ERROR;
        }
        const int32_t updated = updater->updateChannel(aichnno);
        QN_CMD_LOG_RESULT(updated);
        if (updated > 0)
            return updated;
        SleepMs(kScanSettleMs);
    } else {
        savedInputType = -1;
    }
    const int32_t selected =
        selectChannel(boardno, route->muxAddress, route->i2cclk, static_cast<int>(route->muxChannel));
    QN_CMD_LOG_RESULT(selected);
    return selected;
}

int32_t TEDSHWAccess_86xx_LV_ACC::restoreHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    const std::optional<I2CMuxPath> route = boards_86xx_lv_acc::channelRoute(aichnno);
    if (!route)
        return ERR_AI_CHANNEL_NOT_VALID;
    if (!TEDSPreparedIEPE) {
        const int32_t released = deselectChannels(boardno, route->muxAddress, route->i2cclk);
        QN_CMD_LOG_RESULT(released);
        return released;
    }
    const auto updater = board_plugins::analogUpdaterOf(boardno);
    if (updater == nullptr)
        return ERR_INTERNAL_ERROR;
    board_plugins::recordOf(boardno).m_ai_channels.at(static_cast<size_t>(aichnno)).InputType =
        static_cast<uint32_t>(savedInputType);
    const int32_t updated = updater->updateChannel(aichnno);
    QN_CMD_LOG_RESULT(updated);
    TEDSPreparedIEPE = false;
    savedInputType = -1;
    return updated;
}

uint32_t TEDSHWAccess_86xx_LV_ACC::getI2CChannel(int, int aichnno)
{
    const std::optional<I2CMuxPath> route = boards_86xx_lv_acc::channelRoute(aichnno);
    return route ? route->i2cclk : 0;
}

} // namespace teds
