#pragma once

// What an AI channel's hardware is, as read-only properties that no descriptor row can say
// (its ADC's mode, maximum sample rate and module serial number are rows of ai_descriptors.cpp):
// its ADC's phase compensation and the size of one ADC step in the range unit ("scalevalue").
// Where its samples lie in the board's scan (the scan description in versions 1 to 3) is a
// row too.

#include <cstdint>
#include <string>

// Not a row: "%.9g" followed by the unit its mode's node names.
int32_t GetChannelPropAiAdcPhaseCompensation_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// Not a row: computed from the range and the board's sample resolution. ERR_INVALID_VALUE and
// an empty sval for a sample resolution other than 16, 24 or 32 bits.
int32_t GetChannelPropAiScaleValue_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
