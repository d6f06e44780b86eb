/*
 * Switches the CAN termination by changing one bit in an expander that belongs to AI channel 0.
 * The board's layout gives the expander's I2C location, and the change is made on the image read
 * from the chip.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_can_high_speed_multi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/device_updater_73xx.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace param_update_can {

namespace {
constexpr size_t kTerminationBit = 7;
} // namespace

int QorinHighSpeedMulti::updateTermination(int board_no, int channel_no)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    if (channel_no != 0)
        return ERR_CAN_CHANNEL_NOT_VALID;
    // Only the value 1 means on; any other switches the termination off.
    const bool on = board_plugins::recordOf(board_no).m_can_channels[0].termination == 1;
    const auto layout = static_cast<int>(paramupdateai::ChannelUpdateAI_HighSpeed_Multi::layoutOf(board_no));
    ChannelI2CLocation location;
    kHighSpeedMultiChannelMap.locateChannelI2C(layout, 0, location);
    // The AI update fills bits 4 to 6 of this same expander and leaves bit 7 alone, so neither
    // side undoes the other's settings.
    const int result = updateTCA6408_2(
        BoardRef {board_no}, location,
        [on](std::bitset<8>& image) {
            image.set(kTerminationBit, on);
            return 0;
        },
        false);
    front_end_73xx::logStep(qorinTraceScope, result);
    return result;
}

} // namespace param_update_can
