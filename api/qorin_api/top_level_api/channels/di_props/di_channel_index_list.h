#pragma once

#include <cstdint>
#include <vector>

// The DI channels a channel number addresses on a board: every channel for TARGET_INDEX_ALL,
// the board's DI group list for TARGET_INDEX_GROUP, else the channel itself. out is emptied
// first and stays empty on failure: ERR_BOARD_NOT_FOUND for a board number above 128 (or
// negative), ERR_DI_CHANNEL_NOT_VALID for a channel at or above the DI channel count.
int32_t GetDIChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo);
