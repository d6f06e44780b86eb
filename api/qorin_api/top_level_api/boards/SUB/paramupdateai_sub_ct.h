#pragma once

// The current-transformer sub-module of a 73XX sub-module channel: its input stage follows the
// two I/O ports of the DS2406 on the module, set from the channel's input type and range.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <vector>

namespace paramupdateai {

struct SubModuleCT {
    int32_t board;
    int32_t channel;
    std::vector<uint8_t> romCode; // the DS2406's, the key of the chip in the channel's TEDS chain

    // ChannelA: the input is not "DIFF"; ChannelB: the range ends below 1 A. 0 when the chip is
    // not cached under the access's read options, is no DS2406, or already holds those levels;
    // else what the write answers. ERR_INTERNAL_ERROR when the board names no TEDS access.
    int32_t updateIOPorts(const tagBOARD_AI_CHANNEL_PROP& record) const;
};

} // namespace paramupdateai
