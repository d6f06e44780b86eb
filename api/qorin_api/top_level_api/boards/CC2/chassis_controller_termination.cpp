/*
 * Switches the termination of one CAN channel by a read-modify-write of a register that the four
 * channels share, taking the wanted setting from the device record.
 */
#include "qorin_api/top_level_api/boards/CC2/chassis_controller_termination.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <optional>

namespace param_update_can {
namespace {
constexpr uint32_t kBar = 1;
constexpr uint32_t kTermination = 0x602C;
constexpr int kChannels = 4;
} // namespace

int ChassisController2::updateTermination(int board, int channel)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", board, channel);
    std::optional<uint32_t> value = board_plugins::readRegister(board, kBar, kTermination);
    if (!value) {
        QN_CMD_LOG_RESULT(ERR_GET_VALUE);
        return ERR_GET_VALUE;
    }
    const QorinDeviceRecord* record = deviceRecord(board);
    // The range check protects both the shift and the array index. Without a record, or with a
    // channel outside 0 to 3, the word goes back as it was read.
    if (record != nullptr && channel >= 0 && channel < kChannels) {
        // Channel 2 gives bit 8 * 2 + 4 = 20, mask 0x00100000.
        const uint32_t bit = 1U << (8 * channel + 4);
        // A setting other than 1 clears the bit.
        const bool on = record->m_can_channels[static_cast<size_t>(channel)].termination == 1;
        *value = on ? (*value | bit) : (*value & ~bit);
    }
    if (!BoardRegisterWrite(board, kBar, kTermination, *value)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace param_update_can
