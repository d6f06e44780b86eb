/*
 * Switches digital outputs by reading the shared output register, changing the bits of the
 * addressed channels and writing the word back once. Both set and clear go through change, which
 * takes the permission for each channel from the board's device record.
 */
#include "qorin_api/top_level_api/boards/PELTRA/discret_access_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/boards/PELTRA/tirvo_registers.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/di_records.h"
#include "qorin_api/units/result_merge.h"

#include <optional>

namespace discret {
namespace {
constexpr int kEveryChannel = 100000;
constexpr int kFirstOutput = 8;
constexpr int kLastOutput = 11;
constexpr int kLastChannel = 63;
} // namespace

int DiscretTirvo::set(int chn)
{
    return change(chn, true, false);
}

int DiscretTirvo::clear(int chn, bool force)
{
    return change(chn, false, force);
}

// Group switching isn't offered; nothing is read or written.
int DiscretTirvo::setGroup(int, int)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int DiscretTirvo::change(int chn, bool on, bool force)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int m_board_id = %d,", m_board_id), uni::log::intItem(" int chn = %d,", chn));
    const QorinDeviceRecord& record = board_plugins::recordOf(m_board_id);
    // A failed read must not become a write that clears the register's other bits.
    const std::optional<uint32_t> read = board_plugins::readRegister(m_board_id, tirvo::kBar, tirvo::kDigitalOutputs);
    if (!read) {
        QN_CMD_LOG_RESULT(ERR_GET_VALUE);
        return ERR_GET_VALUE;
    }
    uint32_t value = *read;
    int result = 0;
    // Bounded by the board's channel count and by 63, so the index into the stored channels stays
    // within 0 to 63.
    for (int i = 0; i < record.m_channel_counts.dio && i <= kLastChannel; ++i) {
        if (chn != kEveryChannel && chn != i)
            continue;
        // With force the stored direction isn't looked at.
        if (force || paramupdatedi::isDiOutput(record.m_di_channels[static_cast<size_t>(i)])) {
            // Channels outside 8 to 11 have no bit here and pass without an error. Switching
            // channel 9 on turns 0x100 into 0x300; switching it off again gives 0x100.
            if (i >= kFirstOutput && i <= kLastOutput)
                value = on ? value | (1U << i) : value & ~(1U << i);
        } else if (chn != kEveryChannel) {
            // Reported just for a channel addressed by number; when every channel is addressed,
            // those that may not drive are skipped silently.
            QN_CMD_LOG_RESULT(ERROR_DI_DIRECTION_NOT_VALID);
            result = combineResult(result, ERROR_DI_DIRECTION_NOT_VALID);
        }
    }
    // One write after the loop, so all addressed outputs change together.
    if (!BoardRegisterWrite(m_board_id, tirvo::kBar, tirvo::kDigitalOutputs, value)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        result = combineResult(result, ERR_INTERNAL_ERROR);
    }
    return result;
}

} // namespace discret
