#pragma once

// The DI update command: the board's digital inputs are written as a whole through the DI
// strategy its "Updater/DiUpdateType" names; the channel number selects nothing.

#include <string>
#include <vector>

// 0 for a board without DI channels; ERR_BOARD_TYPE_NOT_VALID for a board with DI channels and
// no known "Updater/DiUpdateType"; else the strategy's hardware write and the recorded DI scan
// configuration merged with combineResult.
int paramUpdateDI(int board);
// paramUpdateDI's result, logged once more.
int paramUpdateChannelDI(int boardno, int nChannelNo);
// The known "Updater/DiUpdateType" names, in their spelling.
const std::vector<std::string>& diUpdateTypes();
