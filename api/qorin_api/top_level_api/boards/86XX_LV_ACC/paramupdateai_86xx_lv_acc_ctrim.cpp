// The capacitive trim of the 86XX LV ACC channels' input dividers: the factory value
// "DividerCapTuning/ID0" of the base EEPROM document into pins 8-11 of the channel's expander.

#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdateai_86xx_lv_acc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_updater_73xx.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <vector>

namespace paramupdateai {

int ChannelUpdateAI_86XX_LV_ACC::updateCTrimm(int channel_no) const
{
    QORIN_TRACE_SCOPE(4, " int channel_no = {},", channel_no);
    std::vector<int32_t> channels;
    // An invalid channel number expands to no channel.
    GetAIChannelIndexList(&channels, m_boardno, channel_no);
    int result = 0;
    for (const int32_t channel : channels) {
        I2CMuxPath route;
        int trimmed = ERR_AI_CHANNEL_NOT_VALID;
        if (channel >= 0 && channel < boards_86xx_lv_acc::kRoutedChannels) {
            boards_86xx_lv_acc::get86xxI2CMuxPath(m_deviceKind, channel, route);
            trimmed = boards_86xx_lv_acc::updateTCA6424(
                m_board, route, [&](Image& image) { return fillDividerCapTuning(channel, image); }, false);
        }
        QN_CMD_LOG_RESULT(trimmed);
        result = combineResult(result, trimmed);
    }
    return result;
}

int ChannelUpdateAI_86XX_LV_ACC::fillDividerCapTuning(int channel, Image& image) const
{
    QORIN_TRACE_SCOPE(4, " int m_boardno = {}, int channelno = {},", m_boardno, channel);
    const pugi::xml_node node = findChannelAINodeBase(m_boardno, channel).first_element_by_path("DividerCapTuning/ID0");
    int status = 0;
    const int value = ChannelUpdateAI_73xx::readTuningValue(node, &status);
    QN_CMD_LOG_RESULT(status);
    // Changed whatever the status: the expander gets the value read.
    image = (image & ~Image(0x000F00)) | Image(static_cast<uint32_t>(value & 0xF) << 8);
    return status;
}

} // namespace paramupdateai
