#pragma once

// The "InputType" of an AI channel: what the channel's input is connected to (short, input,
// single-ended, differential, a bridge configuration, a thermocouple type ...). The setters
// check the type against the "InputType" node of the channel's current mode and store it with
// the channel's change flag; the AI update carries it to the board. The text form is a row of
// ai_descriptors.cpp.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>

// Applies AiChnProp.InputType to the channel (0 .. 31) of the board (0 .. 128). The type must
// be an element of the mode's "InputType" node, or the "Alias" of one (then that element's
// type is stored). A stored PARAM_NOT_USED answers WARNING_AI_INPUTTYPE_NOT_USED; an unchanged
// type answers 0 and keeps the change flag. A new type replaces a bridge resistance that it does
// not allow by its default (or PARAM_NOT_USED), sets the properties its "ReferenceNode" names
// again (their current values with "ReferenceNodeKeepValue" true, else their defaults), then
// the board's AI updater recomputes the shunt; its result is the answer.
int32_t SetChannelPropAiInputType(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);

