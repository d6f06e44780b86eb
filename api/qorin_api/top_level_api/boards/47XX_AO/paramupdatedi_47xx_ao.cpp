/*
 * Condenses the Used bytes of a board's DI channel blocks into three group bits, then writes them
 * to the DIO bus enable register and passes two of them to the device record. The channel config
 * and the register update each derive the bits anew from the record through one helper, so they
 * agree as long as the record does not change in between. The full update adds tracing and result
 * merging around the register write.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdatedi_47xx_ao.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/di_records.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <array>

namespace paramupdatedi {
namespace update_di_47xx_detail {

constexpr uint32_t kBar = 1;
constexpr uint32_t kDioBusEnable = 0x40A0; // REG_DIO_BUS_EN

// Which of the line groups 0-7, 8-15 and 16 up hold a DI channel whose Used byte is 1.
std::array<bool, 3> usedGroups(const QorinDeviceRecord& record)
{
    return {anyDiUsed(record, 0, 8), anyDiUsed(record, 8, 16), anyDiUsed(record, 16, kDiChannelBlocks)};
}

QorinDeviceRecord* recordOf(int board)
{
    return QorinBoardMgr::instance()->getBoard(board)->getDeviceRecord();
}

} // namespace update_di_47xx_detail

using namespace update_di_47xx_detail;

int UpdateDI_47xx_ao::updateHardware(int board)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board));
    const int result = updateDio_bus_en(board);
    QN_CMD_LOG_RESULT(result);
    return combineResult(0, result);
}

BOARD_CHANNEL_CONFIG UpdateDI_47xx_ao::getChannelConfig(int board)
{
    const QorinDeviceRecord* record = recordOf(board);
    if (record == nullptr)
        return {};
    const std::array<bool, 3> groups = usedGroups(*record);
    const auto used = static_cast<uint32_t>(std::count(groups.begin(), groups.end(), true));
    return {used, used != 0 ? 1u : 0u};
}

int UpdateDI_47xx_ao::updateDio_bus_en(int board)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board));
    QorinDeviceRecord* record = recordOf(board);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const std::array<bool, 3> groups = usedGroups(*record);
    // Lines 8-15 reach neither flag.
    record->m_di_bus[0].enabled = groups[0] ? 1 : 0;
    // Both flags change before the register write, so they keep their new values even when that
    // write fails.
    record->m_di_bus[1].enabled = groups[2] ? 1 : 0;
    const uint32_t value = (groups[0] ? 1u : 0u) | (groups[1] ? 2u : 0u) | (groups[2] ? 4u : 0u);
    if (!BoardRegisterWrite(board, kBar, kDioBusEnable, value)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace paramupdatedi
