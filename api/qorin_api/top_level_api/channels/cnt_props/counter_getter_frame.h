#pragma once

// The hand-written level getters of counters and board counters, written once for both kinds:
// a level through the kind's value formatter. A refused address leaves sval as it was.

#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_access.h"

#include <cstdint>
#include <string>

namespace counter_getter_frame {

using cnt_channel_access::CounterKind;
using Record = BOARD_CNT_CHANNEL_PROP;

inline constexpr int32_t kAnyCategory = static_cast<int32_t>(text_prop_frame::kAnyCategory);

// A level as `level` makes it of the stored settings.
template <class Level>
int32_t levelText(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, std::string& sval, Level level)
{
    if (const int32_t refused = cnt_channel_access::checkAddress(k, nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = k.format(kAnyCategory, level(cnt_channel_access::storedChannel(k, nBoardNo, nChannelNo)));
    return 0;
}

} // namespace counter_getter_frame
