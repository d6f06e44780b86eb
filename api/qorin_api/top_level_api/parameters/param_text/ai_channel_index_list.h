#pragma once

#include <cstdint>
#include <vector>

// The AI channels a channel number addresses on a board: every channel for TARGET_INDEX_ALL,
// the board's AI group list for TARGET_INDEX_GROUP, else the channel itself. out is emptied
// first and stays empty on failure: ERR_BOARD_NOT_FOUND for a board number above 128 (or
// negative), ERR_AI_CHANNEL_NOT_VALID for a channel at or above the AI channel count.
int32_t GetAIChannelIndexList(std::vector<int32_t>* out, int32_t board, int32_t channel);

// The board's AI channel group (board property "groupai"), kept in its device record.
// Boards 0 .. 128; std::out_of_range for any other number.
std::vector<int32_t>& aiGroupList(int32_t board);
