/*
 * Brings the port expanders of the analog channels into their starting state. After the clock
 * path's reset it goes on only if the board's backend is this family's analog-input updater. One
 * pass writes a first image to the channels, a single wait follows, and a second pass writes
 * another image and trims them. Errors are collected into one result and do not stop the remaining
 * channels.
 */
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/board_init_86xx_lv_acc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"
#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdateai_86xx_lv_acc.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <memory>
#include <optional>
#include <vector>

namespace boards_86xx_lv_acc {
namespace init_86xx_detail {

constexpr uint32_t kAllOutputs = 0x000000;
constexpr uint32_t kFirstPass = 0x000003;
// Bits 3 and 17. The image replaces the first one whole, so bits 0 and 1 go back to 0.
constexpr uint32_t kSecondPass = 0x020008;
constexpr uint32_t kSettleMs = 20;
constexpr uint32_t kPulseRegister = 8;

} // namespace init_86xx_detail

using namespace init_86xx_detail;

int32_t init_Qorin3_86xx_LV_ACC(int board_no)
{
    QORIN_TRACE_ITEMS(3, uni::log::intItem(" int board_no = %d,", board_no));
    QORIN_LOG_FUNC_CALL();
    QorinBoard& board = board_plugins::boardOf(board_no);
    AcqClkWriteResetBit(board_no);
    const auto backends = board.getBackends();
    // A board without backends gives a null pointer, and the cast of null is null, so it is
    // treated like a board with another updater.
    const bool ours = std::dynamic_pointer_cast<paramupdateai::ChannelUpdateAI_86XX_LV_ACC>(
                          backends != nullptr ? backends->getChannelUpdateAI() : nullptr) != nullptr;
    std::vector<int32_t> channels;
    GetAIChannelIndexList(&channels, board_no, board_init::kAllChannels);
    if (!ours)
        return 0;

    int32_t result = 0;
    // One pass over the channels: each one's multiplexer port is released before the next.
    const auto pass = [&](uint32_t image, bool trim) {
        for (const int32_t channel : channels) {
            const std::optional<I2CMuxPath> route = channelRoute(channel);
            if (!route) {
                // No port has been selected yet, so the deselect below can be skipped.
                result = board_init::combined(qorinTraceScope, result, ERR_AI_CHANNEL_NOT_VALID);
                continue;
            }
            const int32_t selected =
                selectChannel(board_no, route->muxAddress, route->i2cclk, static_cast<int>(route->muxChannel));
            // Positive codes are errors. The select's own code gives way to
            // RESULT_MUX_SELECT_FAILED in the result.
            if (selected > 0) {
                result = combineResult(result, RESULT_MUX_SELECT_FAILED);
            } else {
                const int32_t direction = Set_TCA6424_Direction(board_no, kTca6424, route->i2cclk, kAllOutputs);
                result = board_init::combined(qorinTraceScope, result, direction);
                // Only an error skips the channel's further steps; a warning does not.
                if (direction <= 0) {
                    const int32_t output = Set_TCA6424_Data(board_no, kTca6424, route->i2cclk, image);
                    result = board_init::combined(qorinTraceScope, result, output);
                    // Trimmed only once the second image has been written without error, and while
                    // the channel's port is still selected.
                    if (trim && output <= 0)
                        result = board_init::combined(qorinTraceScope, result, CmdUpdateCTRIMM(board_no, 0, channel));
                }
            }
            // Reached after a failed select or write as well. A port left open would put this
            // channel's expander on the bus beside the next one's, which has the same address.
            deselectChannels(board_no, route->muxAddress, route->i2cclk);
        }
    };
    pass(kFirstPass, false);
    // One wait between the passes serves all channels; inside the pass it would cost 20 ms for
    // each.
    configurableSleep(kSettleMs, false);
    pass(kSecondPass, true);
    BoardRegisterWriteBitPattern(board_no, 1, kPulseRegister, 0x1, "10", 2);
    return result;
}

} // namespace boards_86xx_lv_acc
