#pragma once

// The DI update command: the board's digital inputs are written as a whole through the DI
// updater its "Updater/DiUpdateType" names; the channel number selects nothing.

// 0 for a board without DI channels; ERR_BOARD_TYPE_NOT_VALID for a board with DI channels and
// no DI updater; else the updater's hardware write and the recorded DI scan configuration
// merged with combineResult.
int paramUpdateDI(int board);
// paramUpdateDI's result, logged once more.
int paramUpdateChannelDI(int boardno, int nChannelNo);
