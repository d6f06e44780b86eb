#pragma once

// The setters of the counter channel properties ("BoardId{}/CNT{}", "cntall", "cntgrp"). A
// setter reads only its own field of the record it gets, checks it against the channel's node
// in the board's property document (of the current mode, or of the channel for "Used",
// "UsedSub", "Mode_Sub" and "Source_Sub"), stores it in the board's record and sets the
// channel's counter change flag. A refused value stores nothing; a float clamped to
// "ProgMin"/"ProgMax" is stored although TO_HIGH / TO_LOW is answered. Setting the mode loads
// that mode's defaults. Callers hold the API mutex; std::runtime_error without the board
// manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>

int32_t SetChannelPropCntUsed(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntUsedSub(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
// The trigger level and the re-arm level of the main input, their limits taken from the AI
// range where the mode says "AI_Range". The re-arm level is kept below the trigger level: the
// other one is moved (halved, or doubled for a negative level) and its ADJUSTED warning
// answered.
int32_t SetChannelPropCntThreshold(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntReTrigger(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntSourceA(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntInvertedA(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntFilterA(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntHPFilterA(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntSourceB(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntInvertedB(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntFilterB(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntSourceZ(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntInvertedZ(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntFilterZ(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntCountDown(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntReset(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntRepeatLastVal(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntEncoderMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntEncoderReset(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntModeSub(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntInputSub(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntSampleRateDivider(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);

// The setters of the handler table: dictionary words of the property's category ("True",
// "Input_A", "X4" ...) for enumerated properties, numbers or any dictionary word for the
// levels, filters and the divider.
int32_t SetChannelPropCntUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntUsedSub_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntSourceA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntInvertedA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntFilterA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntHPFilterA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntSourceB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntInvertedB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntFilterB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntSourceZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntInvertedZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntFilterZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntCountDown_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntReset_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntRepeatLastVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntEncoderMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntEncoderReset_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntModeSub_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntInputSub_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntSampleRateDivider_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// Levels and filters the defaults give, which a client cannot set: the text is checked, then
// ERR_FUNCTION_NOT_IMPLEMENTED.
int32_t SetChannelPropCntThresholdA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntReTriggerA_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntThresholdB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntReTriggerB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntHPFilterB_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntThresholdZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntReTriggerZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntHPFilterZ_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// Mode selection: ERROR_CNT_MODE_NOT_VALID for a mode the channel does not have; the current
// mode too reloads its defaults.
int32_t SetChannelPropCntMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// Stores the record's mode and loads every listed setting from that mode's defaults (a setting
// the mode lacks becomes PARAM_NOT_USED), then "Mode_Sub" and "Source_Sub" from the channel's.
// Used, UsedSub, HPFilter B and Z keep their values. -1 for a mode the channel does not have.
int32_t SetChannelPropCntDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
