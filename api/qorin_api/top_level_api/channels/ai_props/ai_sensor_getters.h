#pragma once

// The getters of an analog channel's sensor, excitation, power, delay and output settings.
// Board 0 .. 128 and channel 0 .. 31 (unsigned): ERR_BOARD_NOT_FOUND or ERR_AI_CHANNEL_NOT_VALID
// with sval untouched. A value with a unit reads "100.25 Ohm", "10 msec" (the unit's first
// name); a plain number or a marker as the number ("2.5") or its word ("PARAM_NOT_USED").

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// Call form 1.
int32_t GetChannelPropAiSensorRes0_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiDelayCompensation_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiEffectiveDelayCompensation_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiPowerContinous_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiPowerPeak_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiShuntResistance_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// With its unit only in mV/V; any other unit reads the number alone.
int32_t GetChannelPropAiShuntTarget_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// Stored in the base unit of the range unit's kind, read in the range unit ("2 mV"). The
// channel's mode needs a range property of that kind: ERR_INTERNAL_ERROR otherwise, also for
// a number without a board. "Singleton not instantiated" before the board manager exists.
int32_t GetChannelPropAiInputOffset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoOutputValueWindow_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoFullScaleGain_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoPhase_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoFrequency_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoDutycycle_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoSymmetry_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoAmplitude_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoOffset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropSmallRangeSampleCount_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropSamplerateDivider_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// Call form 2: pcItem is the property name as the client wrote it. "Excitation" reads the
// value with the excitation unit ("10 V"; a stored "Auto" reads "Auto V"), the not-used marker
// as its word whatever the item; "bridgeres" reads the number of ohms. Both answer
// "<name>[asUnit(<unit>)]" with the value in that unit as a bare number, and any other item
// with ERR_COMMAND_INVALID, which they log. The sensor supply reads the same for every item.
int32_t GetChannelPropAiExcitation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                       std::string& sval);
int32_t GetChannelPropAiBridgeResistance_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                             std::string& sval);
int32_t GetChannelPropAiSensorSupply_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                         std::string& sval);

// Call form 4: the board's and the channel's number from the target's parts.
int32_t GetChannelAIOffsetCompensation_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                           const std::string& pcItem, std::string& sval);
