/*
 * Works out from the device record which digital-input groups are in use, stores two summary flags
 * in the record and writes the group mask to the board. getChannelConfig looks only at those
 * flags, so it reflects a change of the channels only after updateHardware has run.
 */
#include "qorin_api/top_level_api/boards/CANFD/paramupdatedi_canfd.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/di_records.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>

namespace paramupdatedi {
namespace {

constexpr uint32_t kBar = 1;
constexpr uint32_t kDioBusEnable = 0x40A0; // REG_DIO_BUS_EN
constexpr int kLastGroup = 7;
constexpr int kWideBus = 32; // used channels that set the second flag

} // namespace

int UpdateDI_CANFD::updateHardware(int board)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board));
    const int result = updateDio_bus_en(board);
    QN_CMD_LOG_RESULT(result);
    return combineResult(0, result);
}

BOARD_CHANNEL_CONFIG UpdateDI_CANFD::getChannelConfig(int board)
{
    return channelConfigOfBusFlags(diRecordOf(board));
}

int UpdateDI_CANFD::updateDio_bus_en(int board)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", board));
    QorinDeviceRecord& record = diRecordOf(board);
    int used = 0;
    uint32_t groups = 0;
    for (int channel = 0; channel < diChannelCount(record); ++channel) {
        // Only state 1 counts as used; any other value leaves the group off.
        if (record.m_di_channels[static_cast<size_t>(channel)].used != 1)
            continue;
        ++used;
        // Eight channels share a bit: channel 17 gives 17 / 8 = 2 and sets bit 2. From channel 56
        // on the group is held at 7, so channel 70 sets bit 7 and not bit 8.
        groups |= 1U << std::min(channel / 8, kLastGroup);
    }
    // The flags are stored before the register write, so they follow the channels even when the
    // write fails. 31 used channels set the first flag only, 32 set both.
    record.m_di_bus[0].enabled = used > 0 ? 1 : 0;
    record.m_di_bus[1].enabled = used >= kWideBus ? 1 : 0;
    if (!BoardRegisterWrite(board, kBar, kDioBusEnable, groups)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace paramupdatedi
