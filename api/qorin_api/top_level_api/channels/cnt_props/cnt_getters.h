#pragma once

// The getters of the counter channel properties: the stored settings as dictionary words or
// numbers ("%0.7G", or the word of a special value), the trigger levels as the updaters would
// write them, and the scan description of the counters of a target. A refused address leaves
// sval as it was.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

int32_t GetChannelPropCntUsed_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntUsedSub_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// The threshold kept above the retrigger level and inside an analog source's range.
int32_t GetChannelPropCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// The retrigger level scaled into an analog source's range.
int32_t GetChannelPropCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntSourceA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntInvertedA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntFilterA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntThresholdA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntReTriggerA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntHPFilterA_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntSourceB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntInvertedB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntFilterB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntThresholdB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntReTriggerB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntHPFilterB_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntSourceZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntInvertedZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntFilterZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntThresholdZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntReTriggerZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntHPFilterZ_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntCountDown_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntReset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntRepeatLastVal_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntEncoderMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntEncoderReset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntModeSub_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntInputSub_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCntSampleRateDivider_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The scan description (version 1, 2 or 3) of the counters the target's parts address; ""
// when none of them is in the board's scan. ERR_TARGET_UNKNOWN for every board or "cntgrp";
// ERR_INTERNAL_ERROR when versions 1 and 2 meet a channel with several nodes.
int32_t GetChannelCntScanDescriptorGeneric_Str(const TargetPart& board, const TargetPart& channel, std::string& sval,
                                               int32_t version);
