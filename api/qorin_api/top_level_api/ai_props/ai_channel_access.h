#pragma once

// What the AI channel setters and getters share: the address checks and the stored words.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <cstdint>
#include <string>

namespace ai_channel_access {

// Board 0 .. 128 and channel 0 .. 31, both compared unsigned: 0, else ERR_BOARD_NOT_FOUND or
// ERR_AI_CHANNEL_NOT_VALID. Neither the board count nor the board's channel count is asked.
inline int32_t checkAddress(int nBoardNo, int nChannelNo)
{
    if (static_cast<unsigned>(nBoardNo) > 128)
        return ERR_BOARD_NOT_FOUND;
    if (static_cast<unsigned>(nChannelNo) > 31)
        return ERR_AI_CHANNEL_NOT_VALID;
    return 0;
}

// The channel's stored settings; the address must have passed checkAddress.
inline tagBOARD_AI_CHANNEL_PROP& storedChannel(int nBoardNo, int nChannelNo)
{
    return deviceRecord(nBoardNo)->m_ai_channels[static_cast<size_t>(nChannelNo)];
}

// The getter of a word member: its word of the kind (0 for the words of every kind only), ""
// for a value without one. A refused address leaves sval as it was.
inline int32_t getWordText(int nBoardNo, int nChannelNo, uint32_t tagBOARD_AI_CHANNEL_PROP::*member, int32_t kind,
                           std::string& sval)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = GetAIEnumText(static_cast<int32_t>(storedChannel(nBoardNo, nChannelNo).*member) | kind, 0);
    return 0;
}

// The getter of a unit code member: the unit's first name, "" for a code without one.
inline int32_t getUnitText(int nBoardNo, int nChannelNo, uint32_t tagBOARD_AI_CHANNEL_PROP::*member,
                           std::string& sval)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = unitName(static_cast<int32_t>(storedChannel(nBoardNo, nChannelNo).*member));
    return 0;
}

} // namespace ai_channel_access
