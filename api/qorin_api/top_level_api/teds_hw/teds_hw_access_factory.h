#pragma once

// The TEDS hardware access of a board, chosen by the board's "TedsType": each board family with
// TEDS registers its access class under its value when the library loads.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <functional>
#include <memory>
#include <string_view>

namespace teds {

using TEDSHWAccessMaker = std::function<std::shared_ptr<IfTEDSHWAccess>()>;

// The "TedsType" values that name a family (compared ignoring case).
inline constexpr std::string_view kTEDSFamilies[] = {
    "Teds_5138",       "Teds_73XX_MULTI", "Teds_73XX_POWER",  "Teds_73XX_SUB", "Teds_8652_DACC",
    "Teds_8652_DSTG",  "Teds_8652_MULTI", "Teds_86XX_LV_ACC", "Teds_KM43D",    "Teds_Tirvo",
};

// Installs the family's maker (an empty one removes it) and answers the previous one;
// std::invalid_argument for a value outside the family table.
TEDSHWAccessMaker setTEDSHWAccessFamily(std::string_view tedsType, TEDSHWAccessMaker maker);

// Empty for a board without TEDS access: no board manager or property document, no "TedsType",
// "None", a value outside the table or a family not registered (logged once a value).
std::shared_ptr<IfTEDSHWAccess> makeTEDSHWAccess(int boardno);

} // namespace teds
