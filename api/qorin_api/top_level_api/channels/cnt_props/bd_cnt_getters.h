#pragma once

// The hand-written getters of the board-counter properties (the rows, cnt_descriptors.h, give
// the others): "threshold" answers the effective threshold (kept above the retrigger level). Any channel other than 0 answers
// ERR_BOARDCNT_CHANNEL_NOT_VALID; a refused address leaves sval as it was.

#include <cstdint>
#include <string>

// Not a row: the effective threshold, kept above the retrigger level.
int32_t GetChannelPropBdCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// A board-counter value as text: the dictionary word of the value within the category mask,
// else the number as "%0.7G".
std::string FormatBdCntPropValue(int32_t categoryMask, float value);
