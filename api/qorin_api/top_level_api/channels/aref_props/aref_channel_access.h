#pragma once

// What the ARef setters and getters share: the address checks, the stored settings and the
// documents they check against.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/aref_property_names.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <cstdint>

namespace aref_channel_access {

// The value of a channel whose mode has no reference value: PARAM_NOT_USED as a number.
inline constexpr float kValueNotUsed = 2147482624.0F;

// Board 0 .. 128 (compared unsigned) and channel 0, the only one the record keeps: 0, else
// ERR_BOARD_NOT_FOUND or ERR_AREF_CHANNEL_NOT_VALID.
inline int32_t checkAddress(int nBoardNo, int nChannelNo)
{
    if (static_cast<unsigned>(nBoardNo) > 128)
        return ERR_BOARD_NOT_FOUND;
    if (nChannelNo != 0)
        return ERR_AREF_CHANNEL_NOT_VALID;
    return 0;
}

// The address must have passed checkAddress.
inline ARefChannelProp& storedChannel(int nBoardNo)
{
    return deviceRecord(nBoardNo)->m_aref_channel;
}

// Throws without the board manager; null for a board without a document.
inline Prop::Board* properties(int nBoardNo)
{
    return PropCall(nBoardNo).document();
}

// The current mode's value property for the unit's quantity kind; empty when there is none.
inline Prop::Property valueProperty(int nBoardNo, int nChannelNo, const char* mode, int32_t unit)
{
    return prop_util::getChannelModePropertyWithUnit(properties(nBoardNo), nChannelNo, PropChannelARef,
                                                     mode != nullptr ? mode : "", channelproparef::arefvalue, unit);
}

inline Prop::Property currentValueProperty(int nBoardNo, int nChannelNo, int32_t unit)
{
    return valueProperty(nBoardNo, nChannelNo, GetChannelModeName(deviceRecord(nBoardNo), 0, PropChannelARef), unit);
}

// The unit code of the property's "Unit"; false without the attribute.
inline bool unitOf(const Prop::Property& property, int32_t* unit)
{
    const ValueVariant* text = property.getAttributes().find("Unit");
    if (text == nullptr)
        return false;
    *unit = unitCodeFromName(text->toString());
    return true;
}

} // namespace aref_channel_access
