#pragma once

// The logical range of an analog-input channel (RangeMin, RangeMax; where stated rangeunit or
// HWInputOffset) from its amplifier range, by the channel's mode. The input offset is kept in
// the unprefixed unit of the range's quantity and so stays as it is. A failing
// conversion leaves the record unchanged. Results: 0, ERR_INTERNAL_ERROR,
// ERR_FUNCTION_NOT_IMPLEMENTED, ERROR_AI_MODE_NOT_VALID, ERROR_AI_RANGE_NOT_VALID,
// ERROR_AI_EXCITATION_NOT_VALID.

#include "qorin_api/low_level_api/ai_channel_prop.h"

int AmplifierRangeToLogicalRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);
int AmplifierToLocicalVolt(int board, tagBOARD_AI_CHANNEL_PROP& prop);
int AmplifierToLocicalCurrent(int board, tagBOARD_AI_CHANNEL_PROP& prop);
