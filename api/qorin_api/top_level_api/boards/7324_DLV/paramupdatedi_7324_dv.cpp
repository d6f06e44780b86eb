/*
 * Turns the two digital-input banks on or off by whether their channels are in use, and reports
 * the result as a bank count. updateHardware runs updateReg_DIO_BUS_EN, which leaves a flag per
 * bank in the device record; getChannelConfig reads just those flags, so a channel change shows
 * there only after the next update.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/paramupdatedi_7324_dv.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/di_records.h"
#include "qorin_api/units/result_merge.h"

namespace paramupdatedi {
namespace {

constexpr uint32_t kBusEnable = 0x40A0;
constexpr int kBank = 8;

} // namespace

int UpdateDI_7324_dV::updateReg_DIO_BUS_EN(int board)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", board);
    QorinDeviceRecord& record = diRecordOf(board);
    const bool bank0 = anyDiUsed(record, 0, kBank);
    const bool bank1 = anyDiUsed(record, kBank, kDiChannelBlocks);
    // Both flags are rewritten on each call, so a bank whose last channel was released goes back
    // to 0.
    record.m_di_bus[0].enabled = bank0 ? 1 : 0;
    record.m_di_bus[1].enabled = bank1 ? 1 : 0;
    // A refused write is answered: the bus would otherwise stay as it was, unnoticed.
    if (!BoardRegisterWrite(board, 1, kBusEnable, (bank0 ? 1U : 0U) | (bank1 ? 2U : 0U))) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return ERR_NONE;
}

int UpdateDI_7324_dV::updateHardware(int board)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", board);
    const int result = updateReg_DIO_BUS_EN(board);
    QN_CMD_LOG_RESULT(result);
    return combineResult(ERR_NONE, result);
}

BOARD_CHANNEL_CONFIG UpdateDI_7324_dV::getChannelConfig(int board)
{
    const QorinDeviceRecord& record = diRecordOf(board);
    const uint32_t b0 = record.m_di_bus[0].enabled == 1 ? 1 : 0;
    const uint32_t b1 = record.m_di_bus[1].enabled == 1 ? 1 : 0;
    // Sum and OR of the flags: both banks on give {2, 1}, one bank {1, 1}, none {0, 0}.
    return {b0 + b1, (b0 | b1)};
}

} // namespace paramupdatedi
