#pragma once

// The "Used" switch of an AI channel: whether the channel takes part in the acquisition. The
// setters store it with the channel's change flag; the AI update carries it to the board.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>

// Applies AiChnProp.Used to the channel (0 .. 31) of the board (0 .. 128): the value must be
// one that the channel's "Used" node of the board's property document lists. A channel whose
// "Used" holds PARAM_NOT_USED answers WARNING_AI_USED_NOT_USED; an unchanged value answers 0
// and keeps the change flag, also while the board acquires; a change while it acquires is
// refused with ERR_DAQ_ALREADY_STARTED.
int32_t SetChannelPropAiUsed(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);

// The text forms: "False" / "True" (letter case ignored), or a word of every kind.
int32_t SetChannelPropAiUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// The stored switch as its word; "" for a value without one.
int32_t GetChannelPropAiUsed_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
