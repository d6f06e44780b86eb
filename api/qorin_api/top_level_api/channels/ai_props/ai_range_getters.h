#pragma once

// The getters of an analog channel's input range: the range as one text ("10 V", "0..10 V")
// and its middle; its limits are rows (ai_frame.h, Show::Limit). Board 0 .. 128 and channel
// 0 .. 31 (unsigned), checked first also when the handler row passes group numbers:
// ERR_BOARD_NOT_FOUND or ERR_AI_CHANNEL_NOT_VALID with sval untouched.

#include <cstdint>
#include <string>

// "-10..10 V" reads "10 V"; a range not symmetric around zero "low..high unit"; a plain
// number range the maximum alone.
// Not a row: the range is two members and a unit, written as one text.
int32_t GetChannelPropAiRange_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The middle of the range, without a unit.
// Not a row: computed from two members.
int32_t GetChannelPropAiScaleOffset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
