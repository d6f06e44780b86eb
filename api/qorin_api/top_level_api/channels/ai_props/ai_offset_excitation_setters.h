#pragma once

// The input offset and the excitation of an AI channel. Both move the amplifier's working
// point, so after storing they run the hardware range again and re-check it against the
// range's amplifier limits; an amplifier correction derives the logical range again.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <string>

// AiChnProp.inputoffset in the unprefixed unit of the range's kind, clamped into the range's
// input offset band. ERROR_AI_RANGE_NOT_VALID without a range property.
int32_t SetChannelPropAiInputOffset(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);
// "5 mV" on a channel whose range is in V or mV stores 0.005; a text without a unit, or of
// another kind than the range, is ERROR_AI_INPUTOFFSET_NOT_VALID.
// Not a row: clamped into the range's band in the range's unit, then the hardware range again.
int32_t SetChannelPropAiInputOffset_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// AiChnProp.Excitation in AiChnProp.ExcitationUnit, checked in the unit of the mode's
// excitation property of that kind and stored in the caller's unit. A bridge's range unit
// follows the excitation's kind (mV/V for volts, mV/mA for amperes). The shunt target takes
// the new unit's default when exactly one of the two is not used; the shunt then follows.
// The address is the caller's to check.
int32_t SetChannelPropAiExcitation(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);
// A number with a unit ("2.5 V", "20 mA"); ERROR_AI_EXCITATION_NOT_VALID for anything else.
// Not a row: the excitation calculator (unit kinds, the shunt target, the bridge's range unit).
int32_t SetChannelPropAiExcitation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
