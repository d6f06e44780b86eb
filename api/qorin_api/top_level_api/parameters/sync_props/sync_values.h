#pragma once

// The not-used state of the sync records and the texts of their values.

#include "qorin_api/low_level_api/sync_settings.h"

#include <cstdint>
#include <string>

// Every field but `mode` to not used: code fields PARAM_NOT_USED, float fields its float,
// optional fields empty.
void resetSyncInSettings(BOARD_ACQUISITION_SYNC_IN_PROP& settings);
void resetSyncOutConnector(BOARD_ACQUISITION_SYNC_OUT_PROP& rec);

// The name of the value truncated to an integer in the sync-in category (a context; with
// kSyncAnyCategory only "PARAM_NOT_USED"), else the value printed with "%0.7G": 2147482624.0
// gives "PARAM_NOT_USED", 5.0 "5". The sync-out float fields share the special rows.
std::string formatSyncValue(uint32_t category, float value);

// True when the whole text reads as one float the way boost::lexical_cast reads it (nothing
// may follow the number; a text ending in 'e', 'E', '+' or '-' does not read); otherwise
// *out = fallback and false.
bool parseFloatText(const std::string& text, float* out, float fallback);
