/*
 * Brings the output channels of a board into their start state over I2C. After the clock reset it
 * walks the channel list: it routes to the channel's chips, turns the expander pins into outputs
 * and hands over to the channel updater's init. Errors are folded into one result, and a failing
 * channel does not keep the following ones from being started.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/board_init_47xx_ao.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"
#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/top_level_api/boards/47XX_AO/param_update_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"

#include <memory>
#include <vector>

namespace board_47xx_ao {

using namespace param_update::traits::qorin_47xx_ao;

int32_t initQorin_47xx_AO(int board_no)
{
    QORIN_TRACE_ITEMS(3, uni::log::intItem(" int board_no = %d,", board_no));
    QORIN_LOG_FUNC_CALL();
    const bool expansion = hasExpansionBoard(board_no);
    const auto backends = QorinBoardMgr::instance()->getBoard(board_no)->getBackends();
    // Null without backends or with an updater of another type; the loop then still sets the pin
    // directions but runs no start sequence.
    const auto updater = std::dynamic_pointer_cast<paramupdateai::ChannelUpdateAI_47xx_AO>(
        backends != nullptr ? backends->getChannelUpdateAI() : nullptr);
    AcqClkWriteResetBit(board_no);
    std::vector<int32_t> channels;
    GetAIChannelIndexList(&channels, board_no, board_init::kAllChannels);

    int32_t result = 0;
    for (const int32_t channel : channels) {
        // Declared anew in each pass because get47xxAccessInfoI2C leaves the path alone for a
        // channel it has no route for, and the preceding channel's route must not be reused.
        AccessInfoI2C path;
        get47xxAccessInfoI2C(expansion, channel, path);
        // Left selected: the updater's start sequence selects the same path and releases it.
        const int32_t selected =
            selectChannel(board_no, path.muxAddress, path.i2cclk, static_cast<int>(path.muxChannel));
        result = board_init::combined(qorinTraceScope, result, selected);
        if (selected > 0)
            continue;
        // The expander drives a pin only once it is an output, so this has to precede the port
        // writes in updater->init.
        const int32_t outputs = Set_TCA6408_Direction(board_no, qorin_47xx_ao::kTca6408, path.i2cclk, 0);
        result = board_init::combined(qorinTraceScope, result, outputs);
        if (outputs > 0)
            continue;
        if (updater != nullptr)
            result = board_init::combined(qorinTraceScope, result, updater->init(path, channel));
    }
    return result;
}

} // namespace board_47xx_ao
