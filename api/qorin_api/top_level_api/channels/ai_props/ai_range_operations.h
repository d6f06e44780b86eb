#pragma once

// What other parts of the library ask of an AI channel's range: its largest range and the
// input-offset range that belongs to it, the amplifier range derived from it, and the
// features its mode lists.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>

// RangeMax / RangeMin of the caller's record become the largest listed range of the channel's
// mode (a span as it is, a single value x as ±x), in the record's rangeunit. Unchanged when the
// mode has no "range <unit>" of that kind. ERR_BOARD_NOT_FOUND, ERR_AI_CHANNEL_NOT_VALID,
// ERR_INVALID_VALUE for a null record; else 0.
int32_t GetMaxRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP* pProp);
// RangeMax / RangeMin of the caller's record become the input-offset limits of that range:
// the range's "MaxInputOffset" and "MinInputOffset" percentages (0 when absent) of it.
int32_t GetMaxOffsetRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP* pProp);
// The amplifier range members of the channel's stored record from its logical range; the
// range checks' result, logged when not 0.
int32_t CalculateRangeForHW(int nBoardNo, int nChannelNo);
// Whether the mode's "ChannelFeatures" lists the feature exactly ("SupportTEDS",
// "SensorUnbalance", "OffsetCompensation"); false for a bad address or no such property.
bool IsChannelAIFeatureSupported(int nBoardNo, int nChannelNo, const char* szFeature);
