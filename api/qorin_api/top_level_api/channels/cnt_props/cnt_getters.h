#pragma once

// The hand-written getters of the counter channel properties (the rows, cnt_descriptors.h, give
// the others): the trigger levels as the updaters would write them. A refused address leaves
// sval as it was.

#include <cstdint>
#include <string>

// Not a row: the threshold kept above the retrigger level and inside an analog source's range.
int32_t GetChannelPropCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// Not a row: the retrigger level scaled into an analog source's range.
int32_t GetChannelPropCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
