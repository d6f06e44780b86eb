#pragma once

#include <cstdint>
#include <vector>

// The counter channels a channel number addresses on a board: every channel for
// TARGET_INDEX_ALL, the board's counter group for TARGET_INDEX_GROUP, else the channel itself.
// out is emptied first and stays empty on failure: ERR_BOARD_NOT_FOUND for a board number
// above 128 (or negative), ERR_CNT_CHANNEL_NOT_VALID for a channel at or above the counter
// count. Channels beyond the record's 16 blocks are refused by the handlers.
int32_t GetCntChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo);
