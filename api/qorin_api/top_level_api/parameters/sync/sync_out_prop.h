#pragma once

// The settings of a board's sync-out connectors as text properties (target "BoardID<n>/AcqProp/
// SyncSettings/SyncIn/SyncOut/<connector>", 23 items), the connector's mode switch and the
// connectors' defaults. Every handler first finds the connector record by the last segment of
// the target's path (letter case ignored; none: ERR_TARGET_UNKNOWN) and the board's device
// record (none: ERR_BOARD_NO_NOT_VALID); the property document is then walked with the
// connector as the target spells it. Mode, Frequency and ContinuousOutput program the board's
// sync-out backend at once; the others are only stored.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kSyncOutItems = 23;

// The rows of the connector's settings are sync_out_rows.h's; the setters below are what a
// row cannot say.

// Not a row: the mode switch resets the record and takes the new mode's defaults.
// The connector's mode: the record is reset and rebuilt from the mode's defaults, the current
// sync-in mode's and the new mode's DefaultSettings, and last the backend's implied settings.
// 311212 for a mode the connector does not offer under the current sync-in mode (nothing
// changed); ERR_INTERNAL_ERROR without a backend, after everything else was applied.
int32_t SetTimingSyncOutMode_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                 const std::string& value);
// Not a row: the backend makes the frequency it can produce, which is stored.
// "Frequency" only ("Frequency[asRational()]" and other names: ERR_COMMAND_INVALID): the
// exact value in the property's "Unit" as the backend can produce it; -311311 when that
// differs from the request.
int32_t SetTimingSyncOutFrequency_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                      const std::string& value);
// Not a row: the stored value is programmed into the backend at once.
// Stored, then programmed: the backend's result (ERR_INTERNAL_ERROR without a backend).
int32_t SetContinuousOutput_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                const std::string& value);

// Each connector ("AUX", "RJ45", "BNC") takes the default mode that the current sync-in mode's
// "SyncOut" offers it through the text interface; a connector it offers nothing, or whose
// default the mode setter refuses (logged), becomes PARAM_NOT_USED with its record reset.
// Without "SyncOut" nothing changes.
void SetSyncOutDefaults(int nBoardNo);
