#pragma once

// The property handler table of the board-counter targets ("BoardId{}/BoardCNT{}",
// "boardcntall", "boardcntgrp"): every board-counter property bound to its text setter and
// getter, and the read-only scan description rows.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>
#include <cstdint>
#include <vector>

// Target type 9; 37 rows (cnt_descriptors.cpp), then the null-name row.
extern const std::array<PropHandlerEntry, 38> BdCntPropTable;

// The board counters a channel number addresses on a board: every one for TARGET_INDEX_ALL,
// the board's group for TARGET_INDEX_GROUP, else the channel itself. out is emptied first and
// stays empty on failure: ERR_BOARD_NOT_FOUND for a board number above 128 (or negative),
// ERR_BOARDCNT_CHANNEL_NOT_VALID for a channel at or above the board-counter count. The
// handlers serve channel 0 only.
int32_t GetBdCntChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo);

// Installs the table in the handler registry.
void registerBdCntPropTables();
