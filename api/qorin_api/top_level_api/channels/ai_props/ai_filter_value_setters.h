#pragma once

// The cut-off values of an AI channel's low-pass, high-pass and IIR filters and its delay
// compensation. A listed value is taken as it is; a property with "ProgMin" and "ProgMax"
// clamps into them; one without moves the value to a listed one (low-pass and IIR upward,
// high-pass downward). The filter setters store the value that results also when they answer
// an error. A change of the IIR value or of the delay compensation refreshes the channel's
// effective delay compensation.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <string>

// Record forms: one member of AiChnProp to the channel (0 .. 31) of the board (0 .. 128). Also
// called by the boards' AI updaters with a value chosen from the sample rate.
int32_t SetChannelPropAiLPFilterVal(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);
// The property may be a variant that another setting of AiChnProp selects.
int32_t SetChannelPropAiHPFilterVal(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);
int32_t SetChannelPropAiIIRFilterVal(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);
// The high-pass IIR value, or the variant that the property referring to it selects.
int32_t SetChannelPropAiHPIIRFilterVal(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);
int32_t SetChannelPropAiDelayCompensation(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);

// The text forms, a dictionary word ("Auto", "Off" ...) or a frequency ("1e5", "2.5 kHz", a
// bare number in Hz), the delay compensation a number with a unit ("5 ms"), are rows of
// ai_descriptors.cpp that read the text into a record of their own and end in these.

// A dictionary word as its value (a word of every kind whole), else a number in `unit`: given
// bare, or with a unit of that quantity, which it is converted from. False for another text,
// a unit the unit table lacks or one of another quantity.
bool readAiFilterValue(const std::string& text, int32_t unit, float* out);
