#pragma once

// The input range of an AI channel and what follows from it: the range must be one the
// channel's mode offers, the amplifier must still fit it, and in the modes "Resistance" and
// "Bridge" the excitation follows from the range. Also the sensor resistance and the mode
// change's default excitation, which both depend on the range.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <string>

// "-10..10 V", "10 V" (the symmetric range), "10 V..-10"; stores the range unit, then runs
// SetChannelPropAiRange and restores every setting of the channel on an error (the change flag
// stays set). ERROR_AI_RANGE_NOT_VALID for a text without a unit, a word, or a unit the mode
// has no range for.
// Not a row: the range setter chooses the range property and its limits, and its algorithm is its
// own.
int32_t SetChannelPropAiRange_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// Stores RangeMax and RangeMin of AiChnProp, then checks them in passes against the mode's
// range property of AiChnProp->rangeunit: the logical range, the offsets, the excitation
// (modes 2 and 5), the hardware range and its amplifier limits. An amplifier correction
// derives the logical range again and repeats the checks, at most five passes. The merged
// result: the last error, else the first warning; WARNING_AI_RANGE_NOT_USED when the channel's
// range is not used.
int32_t SetChannelPropAiRange(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* AiChnProp);

// The excitation of the range element that covers the range, from the parallel list of the
// mode's excitation in mA; the shunt then follows.
int32_t _setExcitationForResistance(int nBoardNo, int nChannelNo);
// A bridge whose range unit (mV/V, mV/mA) no longer fits the excitation's kind takes the
// default excitation of the other kind; the shunt then follows.
int32_t _setExcitationForBridge(int nBoardNo, int nChannelNo);


// The excitation a mode change gives the record being filled, for its range unit.
void setDefaultExcitation(Prop::Board* board, const PropertyMap* modeProperties, int nBoardNo, int nChannelNo,
                          const std::string& modeName, tagBOARD_AI_CHANNEL_PROP* record);

// A text as a Scalar: "Auto" and "Off" as plain numbers of their codes, a text that is no word
// as a number with a unit (nothing when that is not valid), any other word {0, invalid}.
bool readScalarOrWord(const std::string& text, Scalar* out);

// Whether the ";"-separated list names the name (letter case ignored, empty entries skipped).
bool referenceListContains(const ValueVariant& list, const ValueVariant& name);
