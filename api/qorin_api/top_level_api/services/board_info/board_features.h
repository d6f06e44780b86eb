#pragma once

#include <string>

// How many channels of a kind a board has: the item "channels" of the channel-kind targets
// without a channel number ("BoardId0/ai" ...), the count of the board's device record in
// unsigned decimal. Board numbers above 128 (negative ones included) answer
// ERR_BOARD_NOT_FOUND with sval unchanged.
int GetBoardFeaturesAIChannels_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardFeaturesCNTChannels_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardFeaturesDIChannels_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardFeaturesBoardCntChannels_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardFeaturesCANChannels_Str(int nBoardNo, int nChannelNo, std::string& sval);

// The threshold that board-counter channel 0 acts on: its threshold when that lies above its
// retrigger level, else twice the retrigger level (also when either is not a number).
// ERR_BOARD_NOT_FOUND (out unchanged) for a board number above 128.
int boardCntEffectiveThreshold(int nBoardNo, float& out);
