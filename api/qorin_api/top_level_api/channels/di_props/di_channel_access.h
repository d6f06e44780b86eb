#pragma once

// What the DI channel setters and getters share: the address checks, the stored settings and
// the special-code test of a float setting.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cmath>
#include <cstdint>

namespace di_channel_access {

// Board 0 .. 128 and channel 0 .. 63, both compared unsigned: 0, else ERR_BOARD_NOT_FOUND or
// ERR_DI_CHANNEL_NOT_VALID. Neither the board count nor the board's channel count is asked.
inline int32_t checkAddress(int nBoardNo, int nChannelNo)
{
    if (static_cast<unsigned>(nBoardNo) > 128)
        return ERR_BOARD_NOT_FOUND;
    if (static_cast<unsigned>(nChannelNo) >= kDiChannelBlocks)
        return ERR_DI_CHANNEL_NOT_VALID;
    return 0;
}

// The channel's stored settings; the address must have passed checkAddress.
inline BOARD_DI_CHANNEL_PROP& storedChannel(int nBoardNo, int nChannelNo)
{
    return deviceRecord(nBoardNo)->m_di_channels[static_cast<size_t>(nChannelNo)];
}

inline uint8_t& changeFlag(int nBoardNo, int nChannelNo)
{
    return deviceRecord(nBoardNo)->diChanged[static_cast<size_t>(nChannelNo)];
}

// A float setting holds PARAM_NOT_USED when its value truncated to an integer is that code.
inline bool holdsNotUsed(float value)
{
    return std::trunc(value) == static_cast<float>(kParamNotUsed);
}

} // namespace di_channel_access
