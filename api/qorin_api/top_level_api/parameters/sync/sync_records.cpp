/*
 * Finds the sync records of a board and splits the target of a sync-out call into connector, board
 * and record. The pointers lead straight into the device record, so a write through them changes
 * the board's stored settings.
 */
#include "qorin_api/top_level_api/parameters/sync/sync_records.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/split_string.h"

#include <strings.h>

namespace {

QorinDeviceRecord* recordOf(int board)
{
    return PropCall(board).board().getDeviceRecord();
}

} // namespace

BOARD_ACQUISITION_SYNC_IN_PROP* GetBoardSyncSettings(int board)
{
    QorinDeviceRecord* record = recordOf(board);
    return record != nullptr ? &record->m_sync_settings.SyncIn : nullptr;
}

BOARD_ACQUISITION_SYNC_OUT_PROP* GetSyncOutConnectorByName(int board, const std::string& name)
{
    QorinDeviceRecord* record = recordOf(board);
    // Tested before the name, so a null result alone does not tell a missing record from an
    // unknown connector.
    if (record == nullptr)
        return nullptr;
    QorinSyncSettingsBlock& block = record->m_sync_settings;
    if (::strcasecmp(name.c_str(), "BNC") == 0)
        return &block.Bnc;
    if (::strcasecmp(name.c_str(), "AUX") == 0)
        return &block.Aux;
    if (::strcasecmp(name.c_str(), "RJ45") == 0)
        return &block.Rj45;
    return nullptr;
}

BOARD_ACQUISITION_SYNC_OUT_PROP* GetSyncOutConnector(int board, int kind)
{
    // Unlike kinds 0 to 2, which give null for a board without a record, this fallback is never
    // null. Being static, it keeps what callers write into it.
    static BOARD_ACQUISITION_SYNC_OUT_PROP unassigned;
    switch (kind) {
    case SyncOutBNC:
        return GetSyncOutConnectorByName(board, "bnc");
    case SyncOutAUX:
        return GetSyncOutConnectorByName(board, "aux");
    case SyncOutRJ45:
        return GetSyncOutConnectorByName(board, "rj45");
    default:
        return &unassigned;
    }
}

std::vector<std::string> splitTargetPath(const std::string& path)
{
    std::vector<std::string> segments;
    // "BoardID0/AcqProp/SyncSettings/SyncIn/SyncOut/AUX" gives six segments, the last being "AUX".
    SplitString(path, "/", segments, false);
    return segments;
}

SyncOutTarget resolveSyncOutTarget(const TargetPart& Target, const TargetPart& SubTarget)
{
    SyncOutTarget target;
    const std::vector<std::string> segments = splitTargetPath(SubTarget.written);
    // An empty path leaves the connector empty, which matches none of the known names.
    if (!segments.empty())
        target.connector = segments.back();
    target.board = Target.nNo;
    // Only the address is kept, so the board has to outlive the temporary PropCall it is taken
    // from.
    target.boardObject = &PropCall(Target.nNo).board();
    target.record = target.boardObject->getDeviceRecord();
    return target;
}
