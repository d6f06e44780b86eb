#pragma once

// The checks of an analog-input channel's settings against the range property of its mode
// (FindRangeProp): the logical range against the listed ranges or "ProgMin".."ProgMax", the
// input offset and the range's asymmetry against percent limits, the amplifier range against
// magnitude limits. Corrections stay in the records and answer a warning (-121211, -121218,
// -121219); a property lacking what a check needs answers ERROR_AI_RANGE_NOT_VALID and changes
// nothing. AiChnProp is the requested settings, AiChnSettings the channel's stored ones; one
// record may take both roles.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/offset_limits.h"

#include <cstddef>
#include <cstdint>

// Accepts a range listed by p (the Span {upper, lower bound} in p's unit, as the property
// reader stores "0..10" and "10") or clamps RangeMin and RangeMax to "ProgMin".."ProgMax".
int TestLogicalRange(const Prop::Property& p, tagBOARD_AI_CHANNEL_PROP& AiChnProp);
// The value clamped to "ProgMin".."ProgMax" of p, in the value's own unit: 0 (out = value),
// WARNING_AI_RANGE_ADJUSTED, ERROR_AI_RANGE_NOT_VALID without "Unit" or a limit.
int ClampScalarToProgLimits(const Prop::Property& p, Scalar value, Scalar& out);

// The output offset check on AiChnProp, then the input and total offset checks; writes back
// only RangeMax and RangeMin of AiChnSettings.
int TestOffsetLimits(const Prop::Property& p, tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                     tagBOARD_AI_CHANNEL_PROP& AiChnSettings);
// Narrows the range of AiChnProp whose asymmetry exceeds MaxOutputOffset.
int OutputOffsetCheck(const OffsetLimits& limits, tagBOARD_AI_CHANNEL_PROP& AiChnProp);
// Clamps inputoffset of AiChnSettings (kept in the unprefixed unit of the range's quantity) to
// MinInputOffset..MaxInputOffset of the half-span of AiChnProp's range; nothing for an offset
// that is PARAM_NOT_USED.
int InputOffsetCheck(const OffsetLimits& limits, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                     tagBOARD_AI_CHANNEL_PROP& AiChnSettings);
// Input plus output offset against MinTotalOffset..MaxTotalOffset; changes nothing.
int TotalOffsetCheck(const OffsetLimits& limits, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                     const tagBOARD_AI_CHANNEL_PROP& AiChnSettings);
// The settings' input offset (in the unprefixed unit) in percent of the half-span of
// minimum..maximum (given in unit); the half-span, in the unprefixed unit, goes to halfSpan.
float InputOffsetPercent(uint32_t unit, const tagBOARD_AI_CHANNEL_PROP& AiChnSettings, float& halfSpan, float maximum,
                         float minimum);

// Clamps the larger-magnitude amplifier bound of AiChnSettings to AmplRangeMin..AmplRangeMax
// of the range element nearest above AiChnProp's range.
int TestAmplifierLimits(const Prop::Property& p, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                        tagBOARD_AI_CHANNEL_PROP& AiChnSettings);

// The fixed sensor-side input range of a sensor adapter type; false and nothing written for a
// type without one.
bool getSNXInputRange(Scalar& minimum, Scalar& maximum, uint32_t adapterType);
// The rows of the adapter input ranges (one per range, several types each).
size_t snxInputRangeRowCount();

// A float setting that holds PARAM_NOT_USED.
bool isParamNotUsed(float value);
