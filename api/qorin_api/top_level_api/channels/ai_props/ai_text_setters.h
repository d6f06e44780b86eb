#pragma once

// The AI channel settings, outputs included, whose text goes straight to the generic mode
// setter (ai_mode_engine/): each reads its text as a word of one kind, a word or an integer, a
// word or a number, or a value with a unit, and hands it with its property name and error
// base to the engine, whose result is the answer. An unreadable text answers the row's own
// code. The handler table's expanders check board and channel before they run.

#include <cstdint>
#include <string>

#define QN_AI_TEXT_SETTER(name) int32_t name(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// A word of the setting's kind ("HighResolution", "Input" ...), or of every kind.
QN_AI_TEXT_SETTER(SetChannelPropAoOutputMode_Str)
QN_AI_TEXT_SETTER(SetChannelPropAoSourceChannel_A_Str)
QN_AI_TEXT_SETTER(SetChannelPropAoSourceChannel_B_Str)
QN_AI_TEXT_SETTER(SetChannelPropAoMathOperation_Str)
QN_AI_TEXT_SETTER(SetChannelPropAoDirection_Str)
QN_AI_TEXT_SETTER(SetChannelPropAoOutputValueWindowType_Str)
// A word of any kind, else a decimal integer ("  12abc" reads 12).
QN_AI_TEXT_SETTER(SetChannelPropSamplerateDivider_Str)
QN_AI_TEXT_SETTER(SetChannelPropAiIIRFilterDelayCompensation_Str)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRSkipper_0_Str)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRSkipper_1_Str)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRSkipper_2_Str)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRDelayCompensation_Str)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRType_Str)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRWindow_Str)
// The same; the length is what the engine stored, else 0.
QN_AI_TEXT_SETTER(SetChannelPropAiFIRTapsLength_Str)
// A word of any kind, else a number.
QN_AI_TEXT_SETTER(SetChannelPropAoFullScaleGain_Str)
QN_AI_TEXT_SETTER(SetChannelPropSmallRangeSampleCount_Str)
// A number with a unit ("50 %"), "Off" or "Auto"; a setting that is not used answers its
// warning before the text is read.
QN_AI_TEXT_SETTER(SetChannelPropAoOutputValueWindow_Str)
QN_AI_TEXT_SETTER(SetChannelPropAoDutycycle_Str)
QN_AI_TEXT_SETTER(SetChannelPropAoSymmetry_Str)

#undef QN_AI_TEXT_SETTER
