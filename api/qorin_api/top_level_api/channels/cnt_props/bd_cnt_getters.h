#pragma once

// The hand-written getters of the board-counter properties (the rows, cnt_descriptors.h, give
// the others): "threshold" answers the effective threshold (kept above the retrigger level). Any channel other than 0 answers
// ERR_BOARDCNT_CHANNEL_NOT_VALID; a refused address leaves sval as it was.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

int32_t GetChannelPropBdCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The scan description (version 1, 2 or 3) of board-counter channel 0; "" when the board's
// scan has none. ERR_TARGET_UNKNOWN for every board or "boardcntgrp",
// ERR_BOARDCNT_CHANNEL_NOT_VALID when the target selects another channel, ERR_INTERNAL_ERROR
// when versions 1 and 2 meet several nodes.
int32_t GetChannelBdCntScanDescriptorGeneric_Str(const TargetPart& board, const TargetPart& channel,
                                                 std::string& sval, int32_t version);

// A board-counter value as text: the dictionary word of the value within the category mask,
// else the number as "%0.7G".
std::string FormatBdCntPropValue(int32_t categoryMask, float value);
