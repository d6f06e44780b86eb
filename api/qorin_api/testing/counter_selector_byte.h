#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>

namespace qn_testing {

// The selector byte the counter register update forms from a board's two counter tables for one
// input of the counter channel: 0 for a source or inversion code the tables do not hold.
inline uint8_t counterSelectorByte(param_update_cnt::IfChannelUpdateCnt& tables, int channel, uint32_t source,
                                   uint32_t inversion)
{
    const param_update_cnt::SourceSelectMap sources = tables.getSourceSelectMap(channel);
    const auto entry = sources.find(source);
    if (entry == sources.end())
        return 0;
    if (entry->second.final)
        return entry->second.code;
    const param_update_cnt::InversionMap inversions = tables.getInversionMap(channel);
    const auto bits = inversions.find(inversion);
    return bits == inversions.end() ? 0 : static_cast<uint8_t>(entry->second.code | bits->second);
}

} // namespace qn_testing
