/*
 * Stores the scan configuration of one channel kind in a board's scan state. The whole block is
 * copied, the one or two entries chosen by the channel type are replaced, and the block is written
 * back.
 */
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_config.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace channel_config_detail {

// Entries of the scan state block.
constexpr size_t kScanAi = 0;
// These are not the ChannelType numbers: because counters take two entries, type 2 lands in entry
// 3 and type 3 in entries 4 and 5.
constexpr size_t kScanCounter = 1;
constexpr size_t kScanCounterSub = 2;
constexpr size_t kScanDi = 3;
constexpr size_t kScanBoardCounter = 4;
constexpr size_t kScanBoardCounterSub = 5;

} // namespace channel_config_detail

using namespace channel_config_detail;

int updateChannelConfig(int nBoardNo, uint32_t ChannelType, const BOARD_CHANNEL_CONFIG& rChannelConfigMain,
                        const BOARD_CHANNEL_CONFIG& rChannelConfigSub)
{
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    QORIN_TRACE_SCOPE(4,
                      " int nBoardNo = {}, uint32 ChannelType = 0x{:08X}, BOARD_CHANNEL_CONFIG rChannelConfigMain = "
                      "{{{}, {}}}, BOARD_CHANNEL_CONFIG rChannelConfigSub = {{{}, {}}},",
                      nBoardNo, ChannelType, rChannelConfigMain.count, rChannelConfigMain.elementSize,
                      rChannelConfigSub.count, rChannelConfigSub.elementSize);
    // The cast turns a negative number into a very large one, so one comparison covers both ends.
    // The board pointer is not used before this check.
    if (static_cast<unsigned>(nBoardNo) > 128)
        return ERR_BOARD_NO_NOT_VALID;
    ScanStateBlock state = board->getScanState();
    switch (ChannelType) {
    case 0: state.entries[kScanAi] = rChannelConfigMain; break;
    case 1:
        state.entries[kScanCounter] = rChannelConfigMain;
        state.entries[kScanCounterSub] = rChannelConfigSub;
        break;
    case 2: state.entries[kScanDi] = rChannelConfigMain; break;
    case 3:
        state.entries[kScanBoardCounter] = rChannelConfigMain;
        state.entries[kScanBoardCounterSub] = rChannelConfigSub;
        break;
    // Leaving here skips setScanState, so only the local copy is dropped.
    case 4: return ERR_CHANNEL_NOT_AVAILABLE;
    default: QORIN_LOG_DEBUG("ChannelType invalid"); return ERR_CHANNEL_NOT_AVAILABLE;
    }
    board->setScanState(state);
    return ERR_NONE;
}
