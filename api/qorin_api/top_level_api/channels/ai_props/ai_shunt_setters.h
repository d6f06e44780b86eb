#pragma once

// The shunt of a current-measuring AI channel: its type ("Internal", "External"), which the
// channel's input type offers, and its resistance, which the property document fixes per
// type. A current range is applied again with the new shunt. The text forms are rows of
// ai_descriptors.cpp.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>

// AiChnProp->shunttype; takes over the type's "shuntresistance" (in Ohm). Flags the channel
// also when the type is unchanged. ERROR_AI_SHUNTTYPE_NOT_VALID for a type the input type does
// not offer; the range re-application's answer for a current range.
int32_t SetChannelPropAiShuntType(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* AiChnProp);

// AiChnProp->shuntresistance must equal the stored type's resistance in any unit of Ohm; kept
// in the unit written unless equal to the stored one. The range re-application's answer.
int32_t SetChannelPropAiShuntResistance(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* AiChnProp);
