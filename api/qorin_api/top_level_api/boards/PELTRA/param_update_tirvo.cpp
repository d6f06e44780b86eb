/*
 * Sends one byte to a channel's front-end chip through the multiplexer port that chip sits behind.
 * A caller first turns the channel number into a path, then hands that path to one of the two
 * writers, which hold the port open for a single device write and log its outcome.
 */
#include "qorin_api/top_level_api/boards/PELTRA/param_update_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/potentiometers.h"
#include "qorin_api/top_level_api/i2c/scoped_mux_selection.h"

namespace param_update_tirvo {

I2CMuxPath getTirvoI2CMuxPath(int channel)
{
    // Channel 2 becomes multiplexer 0xE0 port 2, and channel 6 becomes 0xE2 port 2.
    if (channel >= 0 && channel <= 3)
        return {0xE0, kTirvoI2cWord, static_cast<uint32_t>(channel)};
    return {0xE2, kTirvoI2cWord, static_cast<uint32_t>(channel - 4)};
}

int32_t updateTCA6408(const int& board, const I2CMuxPath& path, uint64_t image)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, I2CMuxPath path = {},", board, toString(path));
    // The channels' expanders share one address behind different ports, so the selection has to
    // outlive the write; an unnamed temporary would end before it.
    const ScopedI2CMuxSelection selection(board, path);
    if (!selection.selected())
        return RESULT_MUX_SELECT_FAILED;
    const int32_t result = Set_TCA6408_Data(board, kFrontEndExpander, path.i2cclk, static_cast<int>(image & 0xFF));
    QN_CMD_LOG_RESULT(result);
    return result;
}

int32_t updateTPL0401(const int& board, const I2CMuxPath& path, uint8_t value)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, I2CMuxPath path = {},", board, toString(path));
    const ScopedI2CMuxSelection selection(board, path);
    if (!selection.selected())
        return RESULT_MUX_SELECT_FAILED;
    const int32_t result = I2C_SetTPL0401A(board, kCmrPotentiometer, static_cast<int>(path.i2cclk), value);
    QN_CMD_LOG_RESULT(result);
    return result;
}

} // namespace param_update_tirvo
