#pragma once

// The getters of the board-counter properties: the settings of board-counter channel 0 as
// dictionary words or numbers ("%0.7G", or the word of a special value); "threshold" answers
// the effective threshold (kept above the retrigger level). Any channel other than 0 answers
// ERR_BOARDCNT_CHANNEL_NOT_VALID; a refused address leaves sval as it was.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

int32_t GetChannelPropBdCntUsed_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntUsedSub_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntSourceA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntInvertedA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntFilterA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntThresholdA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntReTriggerA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntHPFilterA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntSourceB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntInvertedB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntFilterB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntThresholdB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntReTriggerB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntHPFilterB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntSourceZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntInvertedZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntFilterZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntThresholdZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntReTriggerZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntHPFilterZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntCountDown_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntReset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntRepeatLastVal_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntEncoderMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntEncoderReset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntModeSub_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntInputSub_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropBdCntSupportTEDS_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The scan description (version 1, 2 or 3) of board-counter channel 0; "" when the board's
// scan has none. ERR_TARGET_UNKNOWN for every board or "boardcntgrp",
// ERR_BOARDCNT_CHANNEL_NOT_VALID when the target selects another channel, ERR_INTERNAL_ERROR
// when versions 1 and 2 meet several nodes.
int32_t GetChannelBdCntScanDescriptorGeneric_Str(const TargetPart& board, const TargetPart& channel,
                                                 std::string& sval, int32_t version);

// A board-counter value as text: the dictionary word of the value within the category mask,
// else the number as "%0.7G".
std::string FormatBdCntPropValue(int32_t categoryMask, float value);
