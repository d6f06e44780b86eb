/*
 * Switches on the DIO bus groups that have a digital input in use. updateDio_bus_en stores a flag
 * per group in the device record and writes the same two bits to the hardware, while
 * getChannelConfig reads just the flags, so it reflects the latest update and not later changes to
 * the channels.
 */
#include "qorin_api/top_level_api/boards/PELTRA/paramupdatedi_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/boards/PELTRA/tirvo_registers.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/di_records.h"
#include "qorin_api/units/result_merge.h"

namespace paramupdatedi {
int UpdateDI_TIRVO::updateHardware(int board)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board));
    const int result = updateDio_bus_en(board);
    QN_CMD_LOG_RESULT(result);
    return combineResult(0, result);
}

BOARD_CHANNEL_CONFIG UpdateDI_TIRVO::getChannelConfig(int board)
{
    return channelConfigOfBusFlags(diRecordOf(board));
}

int UpdateDI_TIRVO::updateDio_bus_en(int board)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board));
    QorinDeviceRecord& record = diRecordOf(board);
    const bool low = anyDiUsed(record, 0, 8);
    const bool high = anyDiUsed(record, 8, kDiChannelBlocks);
    // The flags are stored before the register write and keep their new values even when that
    // write fails.
    record.m_di_bus[0].enabled = low ? 1 : 0;
    record.m_di_bus[1].enabled = high ? 1 : 0;
    const uint32_t value = (low ? 1U : 0U) | (high ? 2U : 0U);
    if (!BoardRegisterWrite(board, tirvo::kBar, tirvo::kDioBusEnable, value)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace paramupdatedi
