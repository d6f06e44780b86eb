#pragma once

// What the AI channel setters and getters share: the address checks and the stored words.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <cstdint>
#include <string>

namespace ai_channel_access {

// PARAM_NOT_USED in an integer member, and as the float or Scalar value a member holds.
inline constexpr uint32_t kNotUsedCode = 0x7ffffc00;
inline constexpr float kNotUsedFloat = 2147482624.0F;

// The units the channel record keeps its filter frequencies and resistances in.
inline constexpr int32_t kHertzUnit = 0x40000;
inline constexpr int32_t kOhmUnit = 0x30000;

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

// The change flag the AI update reads; the address must have passed checkAddress.
inline uint8_t& changeFlag(int nBoardNo, int nChannelNo)
{
    return deviceRecord(nBoardNo)->m_ai_update[static_cast<size_t>(nChannelNo)].changed;
}

// The name of the channel's current mode; "" for a code without one.
inline const char* modeName(int nBoardNo, int nChannelNo)
{
    return GetChannelModeName(deviceRecord(nBoardNo), nChannelNo, PropChannelAI);
}

// Whether the node lists the number as a float element.
inline bool isListed(const Prop::Property& node, float value)
{
    return prop_util::findElementIndex(node.getElements(), ValueVariant(value)) >= 0;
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

// The first property whose name begins with the prefix (any case) and whose "Unit" is exactly
// the text ("" matching a property without a unit name); "" for none.
inline std::string propertyNameWithUnit(const PropertyMap& map, const char* prefix, const std::string& unit)
{
    return prop_util::findPropertyNameByPrefix(map, prefix, "Unit", ValueVariant(unit),
                                               [](const ValueVariant& attribute, const ValueVariant& wanted) {
                                                   return attribute.toString() == wanted.toString();
                                               });
}

// The name of a unit code; "" for a code without one.
inline std::string unitText(int32_t unit)
{
    const char* name = unitName(unit);
    return name != nullptr ? name : "";
}

// The unit of a shunt target for the excitation's unit: mV/mA for mA, mV/V for V, and the
// plain number, whose name is "", for any other.
inline int32_t shuntTargetUnit(uint32_t excitationUnit)
{
    constexpr uint32_t kVolt = 0x10000;
    constexpr uint32_t kMilliAmpere = 0x21003;
    return excitationUnit == kMilliAmpere ? 0x60000 : excitationUnit == kVolt ? 0x50000 : UNIT_PLAIN;
}

} // namespace ai_channel_access
