/*
 * Runs a board's analog-input update in two passes, using the updater object that the board's
 * backends supply. The first pass writes settings, special gain and special offset for each
 * channel that qualifies, and gathers from the per-channel update states the longest wait and
 * whether a second pass is needed. The second pass works from the flags left in those same states,
 * and finalizeUpdate then closes the run. One running result goes through all calls, so an error
 * in one channel does not keep the later ones from being updated.
 */
#include "qorin_api/top_level_api/update_ai/channel_update_loop.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <memory>

namespace paramupdateai {
namespace {

constexpr uint32_t kLastLoopBoard = 128;
constexpr int kLastUpdatedChannel = 31;

// Result codes carry their severity in the sign: above zero an error, below zero a warning, and
// zero logs nothing.
void logUpdateResult(int result)
{
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
}

class ChannelSelection {
public:
    // The group list is read once here, and only for TARGET_INDEX_GROUP; for other selections it
    // stays empty and is not consulted.
    ChannelSelection(uint32_t board, int channelno)
        : channelno_(channelno),
          group_(channelno == TARGET_INDEX_GROUP ? aiGroupList(static_cast<int32_t>(board)) : std::vector<int32_t> {})
    {
    }
    bool single() const { return channelno_ != TARGET_INDEX_ALL && channelno_ != TARGET_INDEX_GROUP; }
    bool selects(int channel) const
    {
        if (channelno_ == TARGET_INDEX_ALL)
            return true;
        if (channelno_ == TARGET_INDEX_GROUP)
            return std::find(group_.begin(), group_.end(), channel) != group_.end();
        return channel == channelno_;
    }

private:
    int channelno_;
    std::vector<int32_t> group_;
};

// The shared pointer handed back keeps the updater alive for the caller's whole run; null means
// the board has no backends or no AI updater.
std::shared_ptr<IfChannelUpdate> updaterOf(const QorinBoard& board)
{
    const auto backends = board.getBackends();
    return backends != nullptr ? backends->getChannelUpdateAI() : nullptr;
}

} // namespace

int ParamUpdateChannelAI(uint32_t boardno, int channelno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", static_cast<int>(boardno), channelno);
    // Tested before the board look-up. As the number is unsigned, a caller's -1 arrives as
    // 4294967295 and is turned away here too.
    if (boardno > kLastLoopBoard) {
        logUpdateResult(ERR_BOARD_NOT_FOUND);
        return ERR_BOARD_NOT_FOUND;
    }
    const int board = static_cast<int>(boardno);
    QorinBoard* boardObject = QorinBoardMgr::instance()->getBoard(board);
    QorinDeviceRecord* record = boardObject->getDeviceRecord();
    // The same count bounds the loops and the records: the type's channels are the document's.
    const int channels = record != nullptr ? std::clamp(record->m_channel_counts.ai, 0, kAiChannelBlocks) : 0;
    if (channels == 0)
        return ERR_NONE;
    const auto updater = updaterOf(*boardObject);
    if (updater == nullptr || updater->getBoardNo() != board)
        return ERR_BOARD_TYPE_NOT_VALID;

    QORIN_LOG_DEBUG("Start Update Loop");
    const ChannelSelection selection(boardno, channelno);
    const bool force = apiRuntimeSettings().forceUpdateAI;
    int result = ERR_NONE;
    uint32_t wait = 0;
    bool postNeeded = false;
    // Logs each result by itself before folding, so every non-zero code reaches the log even
    // though only one value is returned.
    const auto fold = [&result](int r) {
        logUpdateResult(r);
        result = combineResult(result, r);
    };
    for (int i = 0; i < channels; ++i) {
        AiUpdateState& state = record->m_ai_update[static_cast<size_t>(i)];
        // Channels not in use are skipped unless the updater asks for them through
        // updateWhenDisabled. Force replaces only the changed flag, not the other conditions.
        const bool updates = selection.selects(i) && i <= kLastUpdatedChannel && (force || state.changed == 1) &&
                             (record->m_ai_channels[static_cast<size_t>(i)].Used != 0 || updater->updateWhenDisabled(i));
        if (updates) {
            fold(updater->updateChannel(i));
            fold(updater->updateSpecialGain(i));
            fold(updater->updateSpecialOffset(i));
            // Read after the three calls, so a wait they store in the record counts. Channels
            // asking for 20 and 50 give one shared wait of 50.
            wait = std::max(wait, state.postUpdateWait);
            // Cleared whatever the calls returned: without force, the channel is next written only
            // after something sets the flag to 1 again.
            state.changed = 0;
            postNeeded = postNeeded || state.PostUpdateNeeded != 0;
        }
        if (selection.single() && i == channelno)
            break;
    }

    QORIN_LOG_DEBUG("Start Post - Update Loop uint32 PostUpdateNeeded = 0x{:08X},", postNeeded ? 1 : 0);
    if (postNeeded) {
        configurableSleep(wait);
        for (int i = 0; i < channels; ++i) {
            AiUpdateState& state = record->m_ai_update[static_cast<size_t>(i)];
            // Tests the stored flag, not whether the first pass touched the channel, so a selected
            // channel with a flag left from earlier is handled here as well.
            if (!selection.selects(i) || state.PostUpdateNeeded == 0)
                continue;
            fold(updater->postUpdateChannel(i));
            state.PostUpdateNeeded = 0;
            state.postUpdateWait = 0;
        }
        configurableSleep(wait);
    }
    // Runs even when no channel qualified above, and its result joins the fold.
    fold(updater->finalizeUpdate());
    QORIN_LOG_DEBUG("Done  int ReturnError = {},", result);
    return result;
}

} // namespace paramupdateai

int clearChannelUpdateAI(int board)
{
    const auto updater = paramupdateai::updaterOf(*QorinBoardMgr::instance()->getBoard(board));
    if (updater == nullptr || updater->getBoardNo() != board)
        return ERR_BOARD_TYPE_NOT_VALID;
    return updater->clearPendingUpdates();
}
