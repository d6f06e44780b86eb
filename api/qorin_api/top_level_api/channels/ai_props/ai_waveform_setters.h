#pragma once

// The waveform values of an analog output ("Phase", "Frequency", "Offset", "Amplitude": a
// number with a unit, checked against the current mode) and the offset compensation of an
// analog input. "Offset" and "Amplitude" are properties per unit ("Amplitude Unit='V'"); an
// amplitude of another quantity brings the offset default of its unit, and every amplitude
// moves the channel's range to the range property of its unit.

#include <cstdint>
#include <string>

// Not rows: properties per unit, and the amplitude moves the offset and the range.
int32_t SetChannelPropAoOffset_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropAoAmplitude_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// ERR_INTERNAL_ERROR while the self-test object does not exist, before anything else.
// Not a row: it asks for the self-test object before anything else.
int32_t SetChannelAIOffsetCompensation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
