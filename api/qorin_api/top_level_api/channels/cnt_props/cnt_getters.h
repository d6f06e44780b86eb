#pragma once

// The hand-written getters of the counter channel properties (the rows, cnt_descriptors.h, give
// the others): the trigger levels as the updaters would write them, and the scan description
// of the counters of a target. A refused address leaves
// sval as it was.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// The threshold kept above the retrigger level and inside an analog source's range.
int32_t GetChannelPropCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// The retrigger level scaled into an analog source's range.
int32_t GetChannelPropCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The scan description (version 1, 2 or 3) of the counters the target's parts address; ""
// when none of them is in the board's scan. ERR_TARGET_UNKNOWN for every board or "cntgrp";
// ERR_INTERNAL_ERROR when versions 1 and 2 meet a channel with several nodes.
int32_t GetChannelCntScanDescriptorGeneric_Str(const TargetPart& board, const TargetPart& channel, std::string& sval,
                                               int32_t version);
