#pragma once

// The sensor settings of an AI channel that do more than the common setter frame: the
// sensor's reference resistance, the shunt target and the sensor supply. Values are matched
// against the property of the channel's current mode; a value between listed ones is moved to
// one, and the sensor supply is clamped into "ProgMin".."ProgMax" instead of refused.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <string>

// AiChnProp.SensorRes0: a listed value or one within the limits as it is; without limits moved
// up to the next listed value (WARNING_AI_SENSORRES0_ADJUSTED). Above the limits or every
// listed value ERROR_AI_SENSORRES0_TO_HIGH, below ..._TO_LOW, nothing stored. A requested
// PARAM_NOT_USED answers WARNING_AI_SENSORRES0_NOT_USED.
int32_t SetChannelPropAiSensorRes0(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);

// AiChnProp.ShuntTarget, gated by a "ShuntTarget..." property whose unit follows the stored
// excitation unit; a change is stored and handed to the board's AI updater, whose result is
// the answer. An equal value (after unit conversion) answers 0 and changes nothing.
int32_t SetChannelPropAiShuntTarget(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);
// A number with the unit the excitation selects (mV/V for V, mV/mA for mA); anything else
// ERROR_AI_SHUNTTARGET_NOT_VALID.
// Not a row: its node follows the excitation unit, and the board's updater answers.
int32_t SetChannelPropAiShuntTarget_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// AiChnProp.SensorSupply, converted to the unit of the mode's "SensorSupply <unit>" of its
// kind: stored when listed or within the limits, clamped to the nearer limit
// (WARNING_AI_SENSORSUPPLY_ADJUSTED), or without limits moved down to a listed value. The
// address is the caller's to check.
int32_t SetChannelPropAiSensorSupply(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);

// A text that is no dictionary word as a number with a unit; "Off" and "Auto" as plain
// numbers of their codes when allowed. Other words and unreadable texts are refused.
bool readScalarText(const std::string& text, bool offAuto, Scalar* out);
