#pragma once

#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/units/rational_scalar.h"

#include <cstdint>
#include <optional>

// Synchronisation source of a board's sync connector.
enum class TimeSourceName : int32_t { Disable = 0, GPS = 1, PTP = 2, IRIG = 3, PPS = 4, VCXO = 5 };

// The board's synchronisation settings block as the sync connector properties keep it; only
// its first word, the source, is read below them.
struct BoardSyncSettings {
    int32_t source = static_cast<int32_t>(TimeSourceName::Disable);
};

// The sync-out settings of one sync connector ("BNC", "AUX", "RJ45") of a board.
struct SyncOutConnectorSettings {
    int32_t Mode = 0;                        // sync-out mode code
    std::optional<RationalScalar> Frequency; // empty until a frequency was set
    int32_t ContinuousOutput = 0;            // 1: the output runs continuously
};

// What lower layers (the timing simulation) need of the sync connector properties. The sync
// connector properties implement it; std::out_of_range for a board number they do not hold.
class IfBoardSyncSettings {
public:
    virtual ~IfBoardSyncSettings() = default;
    virtual const BoardSyncSettings* GetBoardSyncSettings(int board) = 0;
};

namespace board_sync_settings_detail {
inline InstalledService<IfBoardSyncSettings> installed;
}

// Installs the sync connector properties' access (null: none) and returns the previous one.
inline IfBoardSyncSettings* setBoardSyncSettings(IfBoardSyncSettings* access)
{
    return board_sync_settings_detail::installed.install(access);
}

// The installed access; std::runtime_error "Singleton not instantiated" without one.
inline IfBoardSyncSettings& boardSyncSettings()
{
    return board_sync_settings_detail::installed.get();
}
