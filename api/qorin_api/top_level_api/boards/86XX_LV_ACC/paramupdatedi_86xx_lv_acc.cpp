#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdatedi_86xx_lv_acc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/di_records.h"

#include <algorithm>
#include <array>

namespace paramupdatedi {
namespace di_86xx_detail {

constexpr uint32_t kDioBusEnable = 0x40A0; // BAR 1
constexpr uint32_t kBusOn = 7;
// The first line of each group, and the end of the last.
constexpr std::array<int, 4> kGroupStarts {0, 6, 12, kDiChannelBlocks};

} // namespace di_86xx_detail

using namespace di_86xx_detail;

int UpdateDI_86xx_LV_ACC::updateHardware(int board)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board));
    const int result = updateReg_DIO_BUS_EN(board);
    QN_CMD_LOG_RESULT(result);
    return result;
}

BOARD_CHANNEL_CONFIG UpdateDI_86xx_LV_ACC::getChannelConfig(int board)
{
    const QorinDeviceRecord& record = diRecordOf(board);
    uint32_t groups = 0;
    for (size_t g = 0; g + 1 < kGroupStarts.size(); ++g)
        groups += anyDiUsed(record, kGroupStarts[g], kGroupStarts[g + 1]) ? 1 : 0;
    return {groups, groups != 0 ? 1U : 0U};
}

int UpdateDI_86xx_LV_ACC::updateReg_DIO_BUS_EN(int board)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board));
    QorinDeviceRecord& record = diRecordOf(board);
    record.m_di_bus[0].enabled = 0;
    record.m_di_bus[1].enabled = 0;
    const auto first = record.m_di_channels.begin();
    const bool inUse =
        std::any_of(first, first + diChannelCount(record), [](const QorinDiChannelBlock& c) { return c.used != 0; });
    if (inUse)
        record.m_di_bus[0].enabled = 1;
    if (!BoardRegisterWrite(board, 1, kDioBusEnable, inUse ? kBusOn : 0)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace paramupdatedi
