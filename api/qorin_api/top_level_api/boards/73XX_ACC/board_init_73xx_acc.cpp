/*
 * Brings one board to its starting state in three steps: clock reset, relay front ends, channel
 * compensations. One channel list, read after the reset, serves both later steps. The relay step
 * depends on which analog-input updater the board's backends hold, so those must be in place
 * before the sequence runs.
 */
#include "qorin_api/top_level_api/boards/73XX_ACC/board_init_73xx_acc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdateai_73xx_acc.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_channel_list.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/relay_init_73xx.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/units/result_merge.h"

#include <memory>
#include <vector>

namespace {

constexpr int kLayout = 0;
// Relay rest image: TCA6424 bits 7 and 20. The pulse inverts TCA6424 bits 12 and 17 and
// bits 4 and 5 of the second TCA6408.
const RelayImages kRest {0x100080, 0x00};
// Bits 12 and 17 are 0 at rest, so the XOR sets them and 0x100080 becomes 0x121080.
const RelayImages kPulse {0x100080 ^ 0x021000, 0x30};

// Decides by the concrete type of the updater. Missing backends or another updater type give
// false, which skips the relays without raising an error.
bool hasAccelerometerUpdater(const QorinBoard& board)
{
    const auto backends = board.getBackends();
    return backends != nullptr &&
           std::dynamic_pointer_cast<paramupdateai::ChannelUpdateAI_73XX_ACC>(backends->getChannelUpdateAI()) != nullptr;
}

} // namespace

namespace boards_73xx_acc {

int32_t initQorin_73xx_ACC(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(board_no);
    AcqClkWriteResetBit(board_no);
    const std::vector<int> channels = getAIChannelList(board_no, TARGET_INDEX_ALL);
    int32_t result = 0;
    if (hasAccelerometerUpdater(board))
        result = initRelayFrontEnds(kAccelerometerChannelMap, board_no, kLayout, channels, kRest, kPulse);
    // Runs also after a failed or skipped relay step; a skipped one contributes 0.
    return combineResult(result, updateChannelCompensations(board_no, channels));
}

} // namespace boards_73xx_acc
