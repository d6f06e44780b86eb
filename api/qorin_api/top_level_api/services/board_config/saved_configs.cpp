/*
 * Saves board configurations into a map the caller owns and puts them back later. A push reads a
 * board's configuration text and, where acquisition buffer 0 is available, its block size and
 * count into the entry under the board's index; a pop sends them back and removes the entry. The
 * pops share the same restore helpers and differ in which boards they cover, whether blocks may be
 * written and which update command follows. A push reports its errors to the caller, while the
 * pops log theirs and return 0.
 */
#include "qorin_api/top_level_api/services/board_config/saved_configs.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/units/result_merge.h"

#include <fmt/format.h>

#include <vector>

namespace saved_configs_detail {

constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateParamChnAll = 18;
constexpr int kCmdUpdateParamAi = 23;
constexpr int kCmdBuffer0BlockSize = 0x600;
constexpr int kCmdBuffer0BlockCount = 0x601;
constexpr int kAllChannels = 100000;

// The number is not padded: board 3 gives "BoardId3", where configBoardTarget gives "BoardId03".
std::string boardTarget(int nBoardNo)
{
    return fmt::format("BoardId{}", nBoardNo);
}

// The messages of a failed step: the code's name, then the step's text with the target.
template <class Scope>
void logFailure(Scope& qorinTraceScope, int code, const char* text, const std::string& target)
{
    // The name of the code goes out as an error; the step's text with the target follows at debug
    // level only.
    QORIN_LOG_ERROR("{}", LookupErrorConstantText(code));
    QORIN_LOG_DEBUG("{} std::string sTarget = '{}',", text, uni::loggedText(target));
}

// The helpers take the caller's trace scope as a parameter, so their messages belong to the push
// or pop that called them. A failure is logged and the remaining steps of the restore still run.
template <class Scope>
void restoreConfig(Scope& qorinTraceScope, int nBoardNo, const BoardConfigEntry& entry)
{
    const std::string target = boardTarget(nBoardNo);
    if (const int code = InternalSetParamStruct_str(target, boardprop::config, entry.sConfigXml); code > 0)
        logFailure(qorinTraceScope, code, "Failed to pop the old Board Configuration for ", target);
}

template <class Scope>
void restoreBlocks(Scope& qorinTraceScope, int nBoardNo, BoardConfigEntry& entry)
{
    // Needs the buffer to be available now as well as values saved by the push, since either can
    // be missing without the other.
    if (!qorin::cmd::isAcqBufferAvailable(nBoardNo, 0) || !entry.bBlockSaved)
        return;
    const std::string target = boardTarget(nBoardNo);
    if (const int code = InternalSetParam_i32(nBoardNo, kCmdBuffer0BlockSize, entry.nBlockSize, true); code > 0)
        logFailure(qorinTraceScope, code, "Failed to restore block size for ", target);
    if (const int code = InternalSetParam_i32(nBoardNo, kCmdBuffer0BlockCount, entry.nBlockCount, true); code > 0)
        logFailure(qorinTraceScope, code, "Failed to restore block count for ", target);
    // Marks the saved values as used, so that a second restore of this entry would leave the
    // blocks alone.
    entry.bBlockSaved = false;
}

template <class Scope>
void sendUpdate(Scope& qorinTraceScope, int nBoardNo, int command, int value)
{
    // The code ends here: it is logged when not zero and does not reach the caller of the pop.
    logNonZero(qorinTraceScope, InternalSetParam_i32(nBoardNo, command, value, true));
}

template <class Scope>
void restoreEntry(Scope& qorinTraceScope, int nBoardNo, BoardConfigEntry& entry, uint8_t flags, bool blocksAllowed)
{
    // The configuration goes first and the update commands last, so that the updates work on the
    // restored values. With both update flags set, the channel update is sent before the update of
    // everything.
    restoreConfig(qorinTraceScope, nBoardNo, entry);
    if ((flags & kPopRestoreBlocks) != 0 && blocksAllowed)
        restoreBlocks(qorinTraceScope, nBoardNo, entry);
    if ((flags & kPopUpdateChannels) != 0)
        sendUpdate(qorinTraceScope, nBoardNo, kCmdUpdateParamChnAll, 0);
    if ((flags & kPopUpdateAll) != 0)
        sendUpdate(qorinTraceScope, nBoardNo, kCmdUpdateParamAll, 0);
}

// Traces show only the number of entries, such as "{2 entries}", and not the configuration texts,
// which can be long.
std::string mapText(const _mBoardConfig& map)
{
    return fmt::format("{{{} entries}}", map.size());
}

} // namespace saved_configs_detail

using namespace saved_configs_detail;

int PushBoardConfig(_mBoardConfig& mapBoardConfig, int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " _mBoardConfig mapBoardConfig = {}, int nBoardNo = {},", mapText(mapBoardConfig), nBoardNo);
    std::vector<int32_t> boards;
    // One board number can yield several boards here; each is saved on its own, and a failure on
    // one does not stop the others.
    GetBoardIndexList(&boards, nBoardNo, 0);
    int folded = ERR_NONE;
    for (const int board : boards) {
        const std::string target = boardTarget(board);
        std::string text;
        int code = InternalGetParamStruct_str(target, boardprop::config, text);
        if (code > 0) {
            logFailure(qorinTraceScope, code, "Failed to retrieve the current Board Configuration for ", target);
            folded = combineResult(folded, code);
            continue;
        }
        // The entry is created or overwritten only after the text was read, so a failed read adds
        // none and leaves an earlier one as it was.
        BoardConfigEntry& entry = mapBoardConfig[board];
        entry.sConfigXml = std::move(text);
        if (qorin::cmd::isAcqBufferAvailable(board, 0)) {
            if (const int size = InternalGetParam_i32(board, kCmdBuffer0BlockSize, &entry.nBlockSize); size > 0) {
                logFailure(qorinTraceScope, size, "Failed to save block size for ", target);
                // Folded at once, because code takes only the result of the block count and is
                // folded after the block.
                folded = combineResult(folded, size);
            }
            code = InternalGetParam_i32(board, kCmdBuffer0BlockCount, &entry.nBlockCount);
            if (code > 0)
                logFailure(qorinTraceScope, code, "Failed to save block count for ", target);
            entry.bBlockSaved = true;
        }
        folded = combineResult(folded, code);
    }
    // Only errors are returned; a fold of zero or below, such as a warning, comes back as 0.
    return folded > 0 ? folded : ERR_NONE;
}

int PopBoardConfig(_mBoardConfig& mapBoardConfig, uint8_t flags)
{
    QORIN_TRACE_SCOPE(4, " _mBoardConfig mapBoardConfig = {},", mapText(mapBoardConfig));
    // Restores every board in the map with blocks allowed, without the check for a running
    // acquisition that popBoardConfig makes. The map is cleared after the loop, as erasing inside
    // it would break the iteration.
    for (auto& [board, entry] : mapBoardConfig)
        restoreEntry(qorinTraceScope, board, entry, flags, true);
    mapBoardConfig.clear();
    return ERR_NONE;
}

int popBoardConfig(_mBoardConfig& mapBoardConfig, int nBoardNo, uint8_t flags)
{
    QORIN_TRACE_SCOPE(4, " _mBoardConfig mapBoardConfig = {}, int nBoardNo = {},", mapText(mapBoardConfig), nBoardNo);
    QORIN_LOG_DEBUG("popBoardConfig");
    const QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    // The device record is tested first, so a board without one counts as not running and is not
    // asked.
    const bool running = board->getDeviceRecord() != nullptr && board->isAcquisitionRunning();
    // Blocks are left alone while an acquisition runs, even if the flags ask for them. The board
    // must have been pushed into this map before: for an unknown number, operator[] creates a new
    // entry and its default text would be sent.
    restoreEntry(qorinTraceScope, nBoardNo, mapBoardConfig[nBoardNo], flags, !running);
    mapBoardConfig.erase(nBoardNo);
    return ERR_NONE;
}

int PopBoardConfigHWTests(_mBoardConfig& mapBoardConfig, int nBoardNo, bool update)
{
    QORIN_TRACE_SCOPE(4, " _mBoardConfig mapBoardConfig = {}, int nBoardNo = {},", mapText(mapBoardConfig), nBoardNo);
    QORIN_LOG_DEBUG("PopBoardConfigHWTests");
    // Restores the configuration alone: saved block values are dropped with the entry, and the
    // only update that can follow is the AI one. As in popBoardConfig, the board needs an entry
    // from a push.
    restoreConfig(qorinTraceScope, nBoardNo, mapBoardConfig[nBoardNo]);
    if (update)
        sendUpdate(qorinTraceScope, nBoardNo, kCmdUpdateParamAi, kAllChannels);
    mapBoardConfig.erase(nBoardNo);
    return ERR_NONE;
}
