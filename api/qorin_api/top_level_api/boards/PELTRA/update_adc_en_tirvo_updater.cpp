#include "qorin_api/top_level_api/boards/PELTRA/update_adc_en_tirvo_updater.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/boards/PELTRA/tirvo_registers.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/adc_enable_updaters.h"

namespace paramupdateai {
int UpdateAdcEnTirvoUpdater::updateAdcEn()
{
    QORIN_TRACE_SCOPE(3, "void");
    QORIN_LOG_FUNC_CALL();
    const QorinDeviceRecord* record = board_plugins::boardOf(board_).getDeviceRecord();
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    // Channels 8 and up fall outside the register's 16 bits.
    const auto mask = static_cast<uint32_t>(ComputeAdcEnableMask(*record) & 0xFFFF);
    if (!BoardRegisterWrite(board_, tirvo::kBar, tirvo::kAdcEnable, mask)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace paramupdateai
