/*
 * Shows an ID LED state by turning it into two output bits and merging them into the expander's
 * current outputs with a read followed by a write.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/idled_update_7324_family.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace idled_board {
namespace {

constexpr int kExpander = 0x44;
constexpr uint32_t kChannel = 0x10000;
constexpr uint32_t kLedBits = 0xC00000;

} // namespace

std::optional<uint32_t> IDLEDUpdate_7324_Family::getRegisterValue(uint32_t ledcol)
{
    // State 2 gives (3 - 2) << 22 = 0x400000, output 22 high and 23 low. State 0 gives 0xC00000,
    // both dark.
    if (ledcol <= 3)
        return (3 - ledcol) << 22;
    QORIN_TRACE_SCOPE(4, " uint32 ledcol = 0x{:08X},", ledcol);
    QN_CMD_LOG_RESULT(ERR_IDLEDBOARD_COLOR_SUPPORTED);
    return std::nullopt;
}

int IDLEDUpdate_7324_Family::UpdateIDLed(int boardno, uint32_t ledcol)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, uint32 ledcol = 0x{:08X},", boardno, ledcol);
    const std::optional<uint32_t> bits = getRegisterValue(ledcol);
    // An unsupported state returns before the expander is touched.
    if (!bits)
        return ERR_IDLEDBOARD_COLOR_SUPPORTED;
    // The routing and CAN termination share the expander: only the LED bits change.
    uint64_t outputs = 0;
    // Without the current outputs the write would overwrite the shared bits, so a failed read ends
    // here.
    if (const int read = Get_TCA6424_Data24(boardno, kExpander, kChannel, &outputs); read != ERR_NONE) {
        QN_CMD_LOG_RESULT(read);
        return read;
    }
    const int written =
        Set_TCA6424_Data(boardno, kExpander, kChannel, (static_cast<uint32_t>(outputs) & ~kLedBits) | *bits);
    QN_CMD_LOG_RESULT(written);
    return written;
}

} // namespace idled_board
