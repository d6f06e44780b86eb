#pragma once

// The sync records of a board inside its device record, and the target of a sync-out text
// call. Without the board manager every lookup throws std::runtime_error "Singleton not
// instantiated".

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <string>
#include <vector>

class QorinBoard;

// Connector kinds of GetSyncOutConnector.
enum SyncOutConnectorKind : int { SyncOutBNC = 0, SyncOutAUX = 1, SyncOutRJ45 = 2 };

// The sync-in record of the board's device record; null for a board the board manager holds
// no record of (callers check the board number first).
BOARD_ACQUISITION_SYNC_IN_PROP* GetBoardSyncSettings(int board);

// The record of "BNC", "AUX" or "RJ45" (letter case ignored); null for any other name or a
// board without a record.
BOARD_ACQUISITION_SYNC_OUT_PROP* GetSyncOutConnectorByName(int board, const std::string& name);
// Kind 0 BNC, 1 AUX, 2 RJ45; any other kind gives one zero-filled record that belongs to no
// board and that every board and kind shares.
BOARD_ACQUISITION_SYNC_OUT_PROP* GetSyncOutConnector(int board, int kind);

// The segments of a path between "/", empty segments dropped.
std::vector<std::string> splitTargetPath(const std::string& path);

// What every sync-out text handler starts from: the connector as the target spells it (the
// last segment of the item's path), the board and its device record (null when it has none).
struct SyncOutTarget {
    std::string connector;
    int board = 0;
    QorinBoard* boardObject = nullptr;
    QorinDeviceRecord* record = nullptr;
};
SyncOutTarget resolveSyncOutTarget(const TargetPart& Target, const TargetPart& SubTarget);
