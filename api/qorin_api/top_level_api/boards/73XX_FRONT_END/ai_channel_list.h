#pragma once

#include <vector>

// The AI channel indices a channel argument names on the board (a channel, TARGET_INDEX_ALL
// or TARGET_INDEX_GROUP), as GetAIChannelIndexList expands it; a bad board or channel number
// gives an empty list.
std::vector<int> getAIChannelList(int board, int channel);
