#pragma once

// The setters of the board-counter properties ("BoardId{}/BoardCNT{}", "boardcntall",
// "boardcntgrp"). They serve board-counter channel 0 only (ERR_BOARDCNT_CHANNEL_NOT_VALID for
// any other) and follow the counter setters otherwise: a setter reads only its own field of the
// record it gets, checks it against the channel's node in the board's property document (of
// the current mode, or of the channel for "Used", "UsedSub", "Mode_Sub" and "Source_Sub"),
// stores it and sets the board-counter change flag. The trigger levels are limited by their
// node only, never by an AI range. Callers hold the API mutex; std::runtime_error without the
// board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>

int32_t SetChannelPropBdCntUsed(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntUsedSub(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntThreshold(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntReTrigger(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntSourceA(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntInvertedA(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntFilterA(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntHPFilterA(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntSourceB(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntInvertedB(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntFilterB(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntSourceZ(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntInvertedZ(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntFilterZ(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntCountDown(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntReset(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntRepeatLastVal(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntEncoderMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntEncoderReset(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntModeSub(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntInputSub(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);

// The setters of the handler table: dictionary words of the property's category for enumerated
// properties ("TRIG1", "X4" ...), numbers or any dictionary word ("High" is 12) for the levels
// and filters.
int32_t SetChannelPropBdCntUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntUsedSub_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntSourceA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntInvertedA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntFilterA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntHPFilterA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntSourceB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntInvertedB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntFilterB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntSourceZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntInvertedZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntFilterZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntCountDown_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntReset_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntRepeatLastVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntEncoderMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntEncoderReset_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntModeSub_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntInputSub_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// Levels and filters the defaults give, which a client cannot set: the text is checked, then
// ERR_FUNCTION_NOT_IMPLEMENTED.
int32_t SetChannelPropBdCntThresholdA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntReTriggerA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntThresholdB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntReTriggerB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntHPFilterB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntThresholdZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntReTriggerZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntHPFilterZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// Any text is accepted and nothing is stored.
int32_t SetChannelPropBdCntSupportTEDS_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// Mode selection (any channel the document describes): ERROR_CNT_MODE_NOT_VALID for a mode
// the channel does not have, ERR_BOARD_NOT_FOUND / ERR_BOARDCNT_CHANNEL_NOT_VALID from the
// defaults for a board or channel they do not serve; the current mode too reloads its defaults.
int32_t SetChannelPropBdCntMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// Stores the record's mode and loads that mode's defaults, as for counters. -1 for a mode the
// channel does not have.
int32_t SetChannelPropBdCntDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
