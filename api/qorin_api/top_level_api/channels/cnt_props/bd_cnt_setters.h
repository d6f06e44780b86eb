#pragma once

// The hand-written setters of the board-counter properties ("BoardId{}/BoardCNT{}",
// "boardcntall", "boardcntgrp"); the other properties are rows (cnt_descriptors.h). They serve
// board-counter channel 0 only (ERR_BOARDCNT_CHANNEL_NOT_VALID for any other) and follow the
// counter setters otherwise. The trigger levels are limited by their
// node only, never by an AI range. Callers hold the API mutex; std::runtime_error without the
// board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>

int32_t SetChannelPropBdCntThreshold(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
int32_t SetChannelPropBdCntReTrigger(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);

// Not rows: each level's setter moves the other level when the re-arm level is no longer below.
// Numbers or any dictionary word ("High" is 12).
int32_t SetChannelPropBdCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropBdCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// Mode selection (any channel the document describes): ERROR_CNT_MODE_NOT_VALID for a mode
// the channel does not have, ERR_BOARD_NOT_FOUND / ERR_BOARDCNT_CHANNEL_NOT_VALID from the
// defaults for a board or channel they do not serve; the current mode too reloads its defaults.
int32_t SetChannelPropBdCntMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
// Not a row: selecting a mode loads its defaults.
int32_t SetChannelPropBdCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// Stores the record's mode and loads that mode's defaults, as for counters. -1 for a mode the
// channel does not have.
int32_t SetChannelPropBdCntDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp);
