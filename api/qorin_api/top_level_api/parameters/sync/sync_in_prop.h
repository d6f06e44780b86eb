#pragma once

// The sync-in settings of a board as text properties (target "BoardID<n>/AcqProp/SyncSettings/
// SyncIn", 28 items), and the sync-in mode switch with its defaults.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kSyncInItems = 28;

// Not a row: the mode switch resets the record and takes the new mode's defaults.
// The setter of "mode": stores the mode the board's document offers under that name (letter
// case ignored), resets the record, fills it from the mode's defaults (Profile first), applies
// the mode's DefaultSettings and, when the mode changed, the connectors' defaults. Answers the
// DefaultSettings' folded result; -291210 when the board has no "SyncIn", 291212 for a mode it
// does not offer (nothing changed); a default pass cut short by an error ends in 100010.
int32_t SetTimingSyncInMode_Str(int32_t nBoardNo, int32_t nTargetNo, const std::string& value);

// The board's default mode ("Default" of "SyncIn") through the text interface; without
// "SyncIn" the mode becomes PARAM_NOT_USED and the record is reset.
void SetSyncInDefault(int nBoardNo);

// The DefaultSettings list of a sync-in mode, or of the board's current one.
int32_t applySyncInDefaultSettings(int nBoardNo, uint32_t mode);
int32_t applyCurrentSyncInDefaultSettings(int nBoardNo);
