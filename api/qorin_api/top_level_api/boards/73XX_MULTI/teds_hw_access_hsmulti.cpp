/*
 * Routes a board's I2C path to one channel's 1-Wire bridge and, for an IEPE channel, puts the
 * front end on its TEDS-scan input for the access. The switch is made by rewriting the input type
 * in the channel's stored record and running the ordinary channel update, so the record differs
 * from the user's setting until the restore. prepareHardware leaves the old input type and a flag
 * in the object, and restoreHardware acts on them.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/teds_hw_access_hsmulti.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <optional>

namespace teds {
namespace hsmulti_teds_detail {

using front_end_73xx::logStep;
using paramupdateai::ChannelUpdateAI_HighSpeed_Multi;

constexpr uint32_t kModeIepe = 4;
constexpr uint32_t kInputIepeTedsScan = 40;
constexpr int kScanSettleMs = 20;

// The channel's front end; none for a channel the board does not place.
std::optional<ChannelI2CLocation> locate(int boardno, int aichnno)
{
    const uint32_t layout = ChannelUpdateAI_HighSpeed_Multi::layoutOf(boardno);
    // The check has to come first: the map is asked only for channels the layout holds.
    if (!ChannelUpdateAI_HighSpeed_Multi::isPlaced(layout, aichnno))
        return std::nullopt;
    ChannelI2CLocation location;
    kHighSpeedMultiChannelMap.locateChannelI2C(static_cast<int>(layout), aichnno, location);
    return location;
}

} // namespace hsmulti_teds_detail

using namespace hsmulti_teds_detail;

int32_t TEDSHWAccess_hsmulti::prepareHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    const std::optional<ChannelI2CLocation> location = locate(boardno, aichnno);
    if (!location)
        return ERR_AI_CHANNEL_NOT_VALID;
    const tagBOARD_AI_CHANNEL_PROP& settings = board_plugins::channelSettingsOf(boardno, aichnno);
    // Set before the update can fail, so a restore after a failed update still puts the input type
    // back.
    m_iepe_scan_active = settings.Mode == kModeIepe;
    if (m_iepe_scan_active) {
        // Only a bound board has IEPE settings to switch: the default record is no IEPE channel.
        tagBOARD_AI_CHANNEL_PROP& channel = board_plugins::recordOf(boardno).m_ai_channels.at(static_cast<size_t>(aichnno));
        // Saved before the overwrite, which in turn precedes updateChannel because the updater
        // works from the stored record.
        m_saved_input_type = static_cast<int32_t>(channel.InputType);
        channel.InputType = kInputIepeTedsScan;
        const auto updater = board_plugins::analogUpdaterOf(boardno);
        if (updater == nullptr) {
            channel.InputType = static_cast<uint32_t>(m_saved_input_type);
            return ERR_INTERNAL_ERROR;
        }
        const int32_t updated = updater->updateChannel(aichnno);
        logStep(qorinTraceScope, updated);
        // Only a positive result stops the preparation; a negative one is a warning and goes on to
        // the wait and the selection.
        if (updated > 0)
            return updated;
        SleepMs(kScanSettleMs);
    } else {
        m_saved_input_type = -1;
    }
    const int32_t selected =
        selectChannel(boardno, location->muxAddress, location->channelClockWord, static_cast<int>(location->muxChannel));
    logStep(qorinTraceScope, selected);
    return selected;
}

int32_t TEDSHWAccess_hsmulti::restoreHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    if (!m_iepe_scan_active)
        return 0;
    const auto updater = board_plugins::analogUpdaterOf(boardno);
    if (updater == nullptr)
        return ERR_INTERNAL_ERROR;
    // The record comes first: the update that follows writes the input type it finds there.
    board_plugins::recordOf(boardno).m_ai_channels.at(static_cast<size_t>(aichnno)).InputType =
        static_cast<uint32_t>(m_saved_input_type);
    const int32_t updated = updater->updateChannel(aichnno);
    logStep(qorinTraceScope, updated);
    // Cleared whatever the update returned, so a second restore does nothing and returns 0.
    m_iepe_scan_active = false;
    m_saved_input_type = -1;
    return updated;
}

uint32_t TEDSHWAccess_hsmulti::getI2CChannel(int boardno, int aichnno)
{
    const std::optional<ChannelI2CLocation> location = locate(boardno, aichnno);
    return location ? location->channelClockWord : 0;
}

} // namespace teds
