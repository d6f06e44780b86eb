/*
 * Carries out the register and I2C work for one analog channel. The expander routine wraps a
 * caller's change between a read and a write and frees the multiplexer afterwards. The DAC routine
 * leaves its route selected, so an expander call on the same route can follow and end that
 * selection. A positive code from the select or the read ends a routine early; other codes are
 * merged into the result.
 */
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/device_updater_86xx_lv_acc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/scoped_mux_selection.h"
#include "qorin_api/units/result_merge.h"

namespace boards_86xx_lv_acc {
namespace device_updater_86xx_detail {

constexpr int kModeIepe = 4;
constexpr int kModeOff = 55;

uint32_t fieldOf(int mode)
{
    if (mode == kModeIepe)
        return 8;
    return mode == kModeOff ? 0 : 4;
}

} // namespace device_updater_86xx_detail

using namespace device_updater_86xx_detail;

int32_t updateMCP4725(const int& board, const I2CMuxPath& route, int value)
{
    QORIN_TRACE_SCOPE(4, "void");
    const int32_t selected = selectChannel(board, route.muxAddress, route.i2cclk, static_cast<int>(route.muxChannel));
    QN_CMD_LOG_RESULT(selected);
    if (selected > 0)
        return selected;
    const int32_t written = Set_MCP4725(board, kMcp4725, route.i2cclk, static_cast<uint16_t>(value & 0xFFFF));
    QN_CMD_LOG_RESULT(written);
    return combineResult(selected, written);
}

int32_t updateTCA6424(const int& board, const I2CMuxPath& route, const TCA6424Modifier& modify, bool skipRead)
{
    QORIN_TRACE_SCOPE(4, "void");
    // Holds the route until the function returns, so the early return after a failed read releases
    // it too.
    const ScopedI2CMuxSelection selection(board, route);
    uint64_t read = 0;
    int32_t result = 0;
    // Without the read, pins that the modifier does not touch are written as 0.
    if (!skipRead) {
        result = Get_TCA6424_Data24(board, kTca6424, route.i2cclk, &read);
        QN_CMD_LOG_RESULT(result);
        if (result > 0)
            return result;
    }
    TCA6424Image image(read);
    const int32_t modified = modify(image);
    QN_CMD_LOG_RESULT(modified);
    result = combineResult(result, modified);
    const int32_t written = Set_TCA6424_Data(board, kTca6424, route.i2cclk, static_cast<uint32_t>(image.to_ulong()));
    QN_CMD_LOG_RESULT(written);
    return combineResult(result, written);
}

int32_t updateChannelModeBits(const int& board, const int& channel, int mode)
{
    // Channel 5 gives shift 20 and mask 0xF00000, and IEPE's 8 becomes 0x800000. The modulo keeps
    // the shift below 32, as a 32-bit operand requires.
    const uint32_t shift = (4U * static_cast<uint32_t>(channel)) % 32U;
    return board_plugins::replaceRegisterBits(board, 1, kModeBitsRegister, 0xFU << shift, fieldOf(mode) << shift);
}

} // namespace boards_86xx_lv_acc
