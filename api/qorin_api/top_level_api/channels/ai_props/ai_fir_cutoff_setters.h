#pragma once

// The low and high cut-off frequencies of the three pass bands of an AI channel's FIR filter:
// a number ("3000.5", a unit behind it is ignored) or a dictionary word, checked against the
// current mode directly or through the node the FIR settings select. A value the mode does
// not take is moved up to the next allowed one (-124811), a text that is neither number nor
// word answers 124813 and changes nothing.

#include <cstdint>
#include <string>

int32_t SetChannelPropAiFIRLowCutOffFreq0_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropAiFIRLowCutOffFreq1_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropAiFIRLowCutOffFreq2_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropAiFIRHighCutOffFreq0_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropAiFIRHighCutOffFreq1_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropAiFIRHighCutOffFreq2_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
