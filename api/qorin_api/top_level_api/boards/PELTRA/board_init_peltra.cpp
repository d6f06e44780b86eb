/*
 * Brings the board to its starting state: register set-up first, then one pass per analog channel
 * over I2C, then the board-level expander. Each pass opens the channel's multiplexer port, sets
 * its expander and trim, and closes the port again. Results above zero count as failures, and a
 * failing channel doesn't stop the ones after it.
 */
#include "qorin_api/top_level_api/boards/PELTRA/board_init_peltra.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_tirvo.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"
#include "qorin_api/top_level_api/i2c/i2c_mux_path.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/units/result_merge.h"

#include <vector>

namespace peltra_board {
namespace {
constexpr uint32_t kSetUpBar = 4;
constexpr int kAllChannels = 100000;
constexpr uint8_t kBoardExpander = 0x42;
// In the TCA6408 direction register a 0 bit makes the pin an output, so 0 turns all eight pins
// into outputs.
constexpr int kAllOutputs = 0;
} // namespace

int32_t initPeltra(int boardno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    for (const auto& [offset, value] : kPeltraSetUp)
        BoardRegisterWrite(boardno, kSetUpBar, offset, value);

    std::vector<int32_t> channels;
    GetAIChannelIndexList(&channels, boardno, kAllChannels);
    int32_t result = 0;
    const uint32_t word = param_update_tirvo::kTirvoI2cWord;
    for (const int32_t channel : channels) {
        const I2CMuxPath path = param_update_tirvo::getTirvoI2CMuxPath(channel);
        // The front-end expander has the same address on every channel; the open multiplexer port
        // alone decides which one answers.
        if (selectChannel(boardno, path.muxAddress, word, static_cast<int>(path.muxChannel)) > 0) {
            result = combineResult(result, RESULT_MUX_SELECT_FAILED);
        } else {
            const int32_t direction = Set_TCA6408_Direction(boardno, param_update_tirvo::kFrontEndExpander, word, kAllOutputs);
            QN_CMD_LOG_RESULT(direction);
            result = combineResult(result, direction);
            // Zero and negative results let the trim go ahead; a positive one skips it for this
            // channel.
            if (direction <= 0) {
                const int32_t cmr = CmdUpdateResCMR(boardno, 0, channel);
                QN_CMD_LOG_RESULT(cmr);
                result = combineResult(result, cmr);
            }
        }
        // Runs after a failed selection too, so no port stays open when the next channel addresses
        // its own expander.
        deselectChannels(boardno, path.muxAddress, word);
    }
    // Only logged: the channels' fold is the answer.
    QN_CMD_LOG_RESULT(Set_TCA6408_Direction(boardno, kBoardExpander, word, kAllOutputs));
    return result;
}

} // namespace peltra_board
