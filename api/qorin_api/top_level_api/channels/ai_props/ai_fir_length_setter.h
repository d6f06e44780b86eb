#pragma once

// The length of an AI channel's FIR filter ("firfilter_length"): a word of any kind, else a
// decimal integer ("  12abc" reads 12), checked by the mode engine through the node the FIR
// settings select (error base 124810, 124811 for a text that does not read).

#include <cstdint>
#include <string>

// Not a row: the engine works on a value starting at 0, which the member takes whatever the
// answer, so that a refused length leaves 0 and the member's not-used marker never reaches
// the engine.
int32_t SetChannelPropAiFIRTapsLength_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
