#pragma once

// The ARef update command: the board's reference output through its ARef strategy, made anew
// for each update. Only channel 0 is ever written; its change flag is cleared after every
// attempt, also a failed one. "Singleton not instantiated" without the board manager.

// nChannelNo: an ARef channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP. ERR_BOARD_NOT_FOUND for
// a board number above 128, ERR_BOARD_TYPE_NOT_VALID without a strategy, the strategy's error;
// its warnings are dropped.
int ParamUpdateChannelARef(unsigned nBoardNo, int nChannelNo);
