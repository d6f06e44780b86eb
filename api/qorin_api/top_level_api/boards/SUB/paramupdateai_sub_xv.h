#pragma once

// The high-voltage sub-module of a 73XX sub-module channel: its range code and auto-ranging
// flag in the channel's byte lane of BAR 1 register 0x340 (channels 0-3) or 0x344 (4-7).

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <optional>

namespace paramupdateai {

struct SubModuleXV {
    static constexpr uint32_t REG_XV_RANGE_CH0_3 = 0x340;
    static constexpr uint32_t REG_XV_RANGE_CH4_7 = 0x344;

    int32_t board;
    int32_t channel;

    // The range code of a range's integer part: 1 -> 3, 10 -> 2, 100 -> 1, 1000 -> 0.
    static std::optional<uint8_t> rangeCode(float hwRangeMax);

    // 0; ERR_INTERNAL_ERROR for a range without a code or an unconfirmed write, ERR_GET_VALUE
    // when the register cannot be read (nothing written), ERR_AI_CHANNEL_NOT_VALID for a
    // channel outside 0-7.
    int32_t updateRange(const tagBOARD_AI_CHANNEL_PROP& record) const;
};

} // namespace paramupdateai
