#include "qorin_api/top_level_api/boards/47XX_AO/paramupdatedi_47xx_ao.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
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
    std::array<bool, 3> groups {};
    const int count = std::clamp(record.m_channel_counts.dio, 0, kDiChannelBlocks);
    for (int i = 0; i < count; ++i)
        if (record.m_di_channels[static_cast<size_t>(i)].used == 1)
            groups[static_cast<size_t>(std::min(i / 8, 2))] = true;
    return groups;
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

BOARD_CHANNEL_CONFIG UpdateDI_47xx_ao::getChannelState(int board)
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
    record->m_di_summary_used = {static_cast<uint8_t>(groups[0]), static_cast<uint8_t>(groups[2])};
    const uint32_t value = (groups[0] ? 1u : 0u) | (groups[1] ? 2u : 0u) | (groups[2] ? 4u : 0u);
    if (!BoardRegisterWrite(board, kBar, kDioBusEnable, value)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace paramupdatedi
