#pragma once

// The hand-written setters of the counter channel properties ("BoardId{}/CNT{}", "cntall",
// "cntgrp"): the trigger levels, which move each other, and the mode, whose selection loads
// its defaults; the other properties are rows (cnt_descriptors.h). A setter reads only its own
// field of the record it gets, checks it against the channel's node of the current mode,
// stores it in the board's record and sets the channel's counter change flag; a float clamped
// to "ProgMin"/"ProgMax" is stored although TO_HIGH / TO_LOW is answered. Callers hold the API
// mutex; std::runtime_error without the board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>

// The trigger level and the re-arm level of the main input, their limits taken from the AI
// range where the mode says "AI_Range". The re-arm level is kept below the trigger level: the
// other one is moved (halved, or doubled for a negative level) and its ADJUSTED warning
// answered.
int32_t SetChannelPropCntThreshold(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
int32_t SetChannelPropCntReTrigger(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);

// Not rows: each level's setter moves the other level when the re-arm level is no longer below.
// Numbers or any dictionary word.
int32_t SetChannelPropCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// Mode selection: ERROR_CNT_MODE_NOT_VALID for a mode the channel does not have; the current
// mode too reloads its defaults.
int32_t SetChannelPropCntMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
// Not a row: selecting a mode loads its defaults.
int32_t SetChannelPropCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// Stores the record's mode and loads every listed setting from that mode's defaults (a setting
// the mode lacks becomes PARAM_NOT_USED), then "Mode_Sub" and "Source_Sub" from the channel's.
// Used, UsedSub, HPFilter B and Z keep their values. -1 for a mode the channel does not have.
int32_t SetChannelPropCntDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp);
