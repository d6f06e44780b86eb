#pragma once

// The acquisition state of a board as the rest of the library numbers it: 0 idle, 1, 3
// (started), or -1 when the board's start/stop backend reports state 2, a state outside 0..3,
// or when the board has none. "Singleton not instantiated" without the board manager.
int GetAcqState(unsigned nBoardNo);
