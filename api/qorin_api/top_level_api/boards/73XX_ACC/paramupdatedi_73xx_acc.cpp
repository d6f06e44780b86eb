/*
 * Switches the board's DIO buses as one, from the Used fields in its device record. updateHardware
 * goes through updateReg_DIO_BUS_EN, which rewrites the record's bus flags and then the enable
 * register, while getChannelConfig only reads the record. The two judge use differently: a nonzero
 * Used turns the buses on, but the configuration counts Used 1 alone.
 */
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdatedi_73xx_acc.h"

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
constexpr uint32_t kAllBuses = 7;

} // namespace

int UpdateDI_73xx_ACC::updateReg_DIO_BUS_EN(int board)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", board);
    QorinDeviceRecord& record = diRecordOf(board);
    // Clears the whole set of bus flags, so that only entry 0 can come out enabled. It is set
    // before the write and keeps the computed value if the write is refused.
    record.m_di_bus = {};
    bool any = false;
    for (int i = 0; i < diChannelCount(record); ++i)
        any = any || record.m_di_channels[static_cast<size_t>(i)].used != 0;
    record.m_di_bus[0].enabled = any ? 1 : 0;
    // A refused write is answered: the buses would otherwise stay as they were, unnoticed.
    if (!BoardRegisterWrite(board, 1, kBusEnable, any ? kAllBuses : 0)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return ERR_NONE;
}

int UpdateDI_73xx_ACC::updateHardware(int board)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", board);
    const int result = updateReg_DIO_BUS_EN(board);
    QN_CMD_LOG_RESULT(result);
    return combineResult(ERR_NONE, result);
}

BOARD_CHANNEL_CONFIG UpdateDI_73xx_ACC::getChannelConfig(int board)
{
    const QorinDeviceRecord& record = diRecordOf(board);
    const uint32_t b0 = anyDiUsed(record, 0, 8) ? 1 : 0;
    const uint32_t b1 = anyDiUsed(record, 8, 16) ? 1 : 0;
    const uint32_t b2 = anyDiUsed(record, 16, kDiChannelBlocks) ? 1 : 0;
    // Channels 1, 9 and 17 in use give {3, 1}; channel 9 alone gives {1, 1}.
    return {b0 + b1 + b2, (b0 | b1 | b2)};
}

} // namespace paramupdatedi
