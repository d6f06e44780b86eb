/*
 * Switches a CAN channel's bus termination by reading the port expander's output byte, changing
 * the channel's bit and writing the byte back, so the bits of the other channels survive. The
 * wanted state comes from the device record, which has to be up to date before the call. Both
 * access results are logged and folded into the return value.
 */
#include "qorin_api/top_level_api/boards/CAN/qorin_can_termination.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <cstdint>

namespace param_update_can {

namespace {
constexpr int kTerminationExpander = 3;
constexpr uint32_t kBoardBus = 0x4000000;
constexpr int kOutputPort = 1;

// The sign decides the level: positive results are errors, negative ones warnings, and 0 logs
// nothing.
void logStep(uni::log::TraceScopeBase& qorinTraceScope, int result)
{
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
}
} // namespace

int QorinCan::updateTermination(int board, int channel)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", board, channel);
    uint8_t port = 0;
    const int read = GetPCA9554(board, kTerminationExpander, kBoardBus, kOutputPort, &port);
    logStep(qorinTraceScope, read);
    // Writing the byte a failed read left would switch every other channel's termination on.
    if (read > 0)
        return read;
    // A negative read result is only a warning. The byte is used, and the warning is folded into
    // the final result.
    int result = combineResult(0, read);
    const QorinDeviceRecord* record = deviceRecord(board);
    // Only the value 1 switches the termination on. A missing record, a channel outside the table
    // or any other value counts as off.
    const bool on = record != nullptr && channel >= 0 && channel < kCanChannelBlocks &&
                    record->m_can_channels[static_cast<size_t>(channel)].termination == 1;
    const auto mask = static_cast<uint8_t>(1U << (channel & 7));
    // On clears the bit and off sets it: for channel 2 the mask is 0x04, so 0xFF becomes 0xFB for
    // on and 0x00 becomes 0x04 for off.
    port = on ? static_cast<uint8_t>(port & ~mask) : static_cast<uint8_t>(port | mask);
    const int written = SetPCA9554(board, kTerminationExpander, kBoardBus, kOutputPort, port);
    logStep(qorinTraceScope, written);
    return combineResult(result, written);
}

} // namespace param_update_can
