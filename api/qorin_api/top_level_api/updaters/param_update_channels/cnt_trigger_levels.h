#pragma once

// The trigger levels of a counter input fed by an analog input: both levels are bound to that
// input's measuring range. The checks change no stored setting; they hand the level to use back
// and the callers (the counter getters, setters and updaters) decide what to keep.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <string>

// The text of a counter value: the dictionary word of a special value within the category
// mask ("PARAM_NOT_USED", "Off" ...), else the number as "%0.7G".
std::string FormatCntPropValue(int32_t category, float value);

// The threshold within the range of AI channel nChannelNo when the counter's "SignalSource"
// names an analog input ("AI..."): WARNING_CNT_THRESHOLD_ADJUSTED (also when nothing moved);
// 0 with the threshold unchanged for any other source or none. out may be null.
// ERR_BOARD_NOT_FOUND / ERR_CNT_CHANNEL_NOT_VALID outside 0..128 / 0..15, out untouched.
int CheckThresholdExtDep(int nBoardNo, int nChannelNo, float* out, float threshold);
// The same for the retrigger level: past a range limit L it becomes L x (retrigger /
// threshold), keeping its ratio to the threshold (L itself for a threshold of 0);
// WARNING_CNT_RETRIGGER_ADJUSTED for an analog source.
int CheckRetriggerExtDep(int nBoardNo, int nChannelNo, float* out, float threshold, float retrigger);

// A copy of the property whose "ProgMin" / "ProgMax" texts "AI_Range" become the range of AI
// channel nChannelNo (only when both attributes exist). Board and channel must be in range.
Prop::Property CopyWithAIRangeLimits(int nBoardNo, int nChannelNo, const Prop::Property* source);
