#pragma once

// What the counter input tables of every board family share: the selector bits of the input's
// inversion setting and the source codes whose selector byte is fixed (the constant levels,
// and no source).

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>

namespace param_update_cnt {

inline constexpr uint32_t kSourceHigh = 12;  // "AcqStart"; the board counters' "High"
inline constexpr uint32_t kSourceLow = 240;  // the board counters' "Low"
inline constexpr uint32_t kSourceNotUsed = static_cast<uint32_t>(kParamNotUsed);

// "False" routes straight (0x80), "True" and PARAM_NOT_USED invert (0xC0).
inline InversionMap counterInversionCodes()
{
    return {{0, 0x80}, {1, 0xC0}, {kSourceNotUsed, 0xC0}};
}

// The fixed bytes: 0x40 for High and for no source, 0x00 for Low.
inline SourceSelectMap counterConstantSources()
{
    return {{kSourceHigh, {0x40, true}}, {kSourceLow, {0x00, true}}, {kSourceNotUsed, {0x40, true}}};
}

} // namespace param_update_cnt
