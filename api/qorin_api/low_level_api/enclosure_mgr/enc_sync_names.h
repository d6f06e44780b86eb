#pragma once

#include "qorin_api/units/unit_table.h"

#include <cstdint>
#include <string>

// Sync kinds of an enclosure: codes of kind 0x000C with the index 1 to 4 in the low half, the
// special codes of every kind, and the end row.
inline constexpr int32_t kEncSyncKind = 0x000C0000;
extern const SymbolTableRow EncSyncNames[7];

// The enclosure sync code of a name, letter case ignored: 1 "NONE" to 4 "PTP", the special
// codes whole, and 0x7FFFF800 (not known) for any other text.
int32_t syncCodeFromName(const std::string& name);
// The name of a sync code, the index 1 to 4 or the full code of the kind; "" for a code
// without a name.
const char* EncSyncTextFromCode(int32_t code, int32_t kind);
