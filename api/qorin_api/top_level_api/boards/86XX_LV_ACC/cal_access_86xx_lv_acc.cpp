/*
 * Maps a channel to the register channel of its calibration values, which is the same number: 5
 * gives 5, and no range is checked here.
 */
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/cal_access_86xx_lv_acc.h"

#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace cal {

int CalAccess_86xx_LV_ACC::getRegisterChannel(int, int channel, int* registerChannel)
{
    if (registerChannel == nullptr)
        return ERR_INTERNAL_ERROR;
    *registerChannel = boards_86xx_lv_acc::map86xxRangeValue(boards_86xx_lv_acc::I2C_DEVICE_KIND_AI_CHANNEL, channel);
    return 0;
}

} // namespace cal
