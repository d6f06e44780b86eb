#pragma once

// The shunt of a current-measuring AI channel: its type ("Internal", "External"), which the
// channel's input type offers, and its resistance, which the property document fixes per
// type. A current range is applied again with the new shunt.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <string>

// AiChnProp->shunttype; takes over the type's "shuntresistance" (in Ohm). Flags the channel
// also when the type is unchanged. ERROR_AI_SHUNTTYPE_NOT_VALID for a type the input type does
// not offer; the range re-application's answer for a current range.
int32_t SetChannelPropAiShuntType(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* AiChnProp);
// Not a row: the type brings its resistance and the range is applied again.
int32_t SetChannelPropAiShuntType_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// AiChnProp->shuntresistance must equal the stored type's resistance in any unit of Ohm; kept
// in the unit written unless equal to the stored one. The range re-application's answer.
int32_t SetChannelPropAiShuntResistance(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* AiChnProp);
// "50 Ohm", "0.05 kOhm"; WARNING_AI_SHUNTRESISTANCE_NOT_USED when the mode does not use it.
// Not a row: must equal the type's resistance; the range is applied again.
int32_t SetChannelPropAiShuntResistance_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
