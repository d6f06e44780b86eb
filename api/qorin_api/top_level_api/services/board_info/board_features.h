#pragma once

// The threshold that board-counter channel 0 acts on: its threshold when that lies above its
// retrigger level, else twice the retrigger level (also when either is not a number).
// ERR_BOARD_NOT_FOUND (out unchanged) for a board number above 128.
int boardCntEffectiveThreshold(int nBoardNo, float& out);
