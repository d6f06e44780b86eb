/*
 * Finds the register channel for calibration by asking the multi-input channel map for the
 * hardware channel under the board's current layout.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/cal_access_hsmulti.h"

#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace cal {

int CalAccess_HighSpeedMulti::getRegisterChannel(int board, int channel, int* registerChannel)
{
    if (registerChannel == nullptr)
        return ERR_INTERNAL_ERROR;
    const uint32_t layout = paramupdateai::ChannelUpdateAI_HighSpeed_Multi::layoutOf(board);
    // Preset to the channel itself, which is the answer when the layout does not place it. On an
    // eight-channel board channel 1 becomes 4.
    LocationInfo location {Base, channel};
    if (paramupdateai::ChannelUpdateAI_HighSpeed_Multi::isPlaced(layout, channel))
        kHighSpeedMultiChannelMap.locateChannelBoard(static_cast<int>(layout), channel, location);
    *registerChannel = location.hw_channel_a_h;
    return 0;
}

} // namespace cal
