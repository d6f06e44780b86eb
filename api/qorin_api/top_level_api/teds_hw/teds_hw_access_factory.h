#pragma once

// The TEDS hardware access of a board, chosen by the board's "TedsType": each value names the
// access class of one board family, which the family's row of the board-family registry
// (top_level_api/boards/) makes.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>
#include <string_view>

namespace teds {

struct TEDSFamily {
    std::string_view tedsType; // compared ignoring case
    std::string_view className;
};

// One row per board family with TEDS access.
inline constexpr TEDSFamily kTEDSFamilies[] = {
    {"Teds_5138", "TEDSHWAccess_5138lv"},
    {"Teds_73XX_MULTI", "TEDSHWAccess_hsmulti"},
    {"Teds_73XX_POWER", "TEDSHWAccess_73xxpower"},
    {"Teds_73XX_SUB", "TEDSHWAccess_73xx_sub"},
    {"Teds_8652_DACC", "TEDSHWAccess_8652dacc"},
    {"Teds_8652_DSTG", "TEDSHWAccess_8652dstg"},
    {"Teds_8652_MULTI", "TEDSHWAccess_8652multi"},
    {"Teds_86XX_LV_ACC", "TEDSHWAccess_86xx_LV_ACC"},
    {"Teds_KM43D", "TEDSHWAccess_KM43D"},
    {"Teds_Tirvo", "TEDSHWAccess_Tirvo"},
};

// The class a "TedsType" value names; empty for "None" and values outside the table.
std::string_view tedsAccessClassFor(std::string_view tedsType);

// A new object for each call; empty for a board without TEDS access: no board manager or
// property document, no "TedsType", "None", a value outside the table or a family whose row
// is not registered (logged once a value).
std::shared_ptr<IfTEDSHWAccess> makeTEDSHWAccess(int boardno);

} // namespace teds
