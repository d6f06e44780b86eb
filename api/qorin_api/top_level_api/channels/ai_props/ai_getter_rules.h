#pragma once

// How the numeric AI getters turn a stored value into text, shared by the range, filter and
// sensor getters.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <string>

namespace ai_getter_rules {

// A number, or the word of every kind it stands for ("PARAM_NOT_USED", "Off" ...).
std::string numberText(float value);
inline std::string numberText(uint32_t value)
{
    return numberText(static_cast<float>(value));
}

// A value with a real unit as "10 V"; a plain or invalid one as its number alone.
std::string scalarText(const Scalar& value);

// The item is the property's own name (letter case ignored), without an annotation; never a
// null item.
bool isPropertyItself(const char* item, const char* name);

// An item "<name>[asUnit(<unit>)]": the value converted into the unit as a bare number. A
// request that cannot be served answers ERR_COMMAND_INVALID, leaves sval as it was and writes
// the result's text as an error line through the getter's trace scope.
int32_t unitRequest(uni::log::TraceScopeBase& qorinTraceScope, const char* name, const char* item,
                    const Scalar& value, std::string& sval);

// The stored number stands for the marker (its value truncated toward zero).
bool holdsMarker(float value, uint32_t marker);

// The getter of a Scalar member: the address checks, then scalarText.
inline int32_t memberScalarText(int32_t nBoardNo, int32_t nChannelNo, Scalar tagBOARD_AI_CHANNEL_PROP::*member,
                                std::string& sval)
{
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = scalarText(ai_channel_access::storedChannel(nBoardNo, nChannelNo).*member);
    return 0;
}

} // namespace ai_getter_rules
