#pragma once

// Stand-in: the board configuration files' ResetBoard replaces this file pair. Resets a
// board: stops a running acquisition, stops and closes its bus channels, clears its digital
// outputs and applies the role defaults (the logical reset, which marks the configuration
// valid when it succeeds), initialises the GPS receiver and, with full, puts the acquisition
// properties back to their defaults. The folded result (combineResult).
int ResetBoard(int nBoardNo, bool full);

namespace qorin::board_reset {

// The reset's steps of the CAN and DMA UART internals (stop and close the board's CAN channels
// and its DMA UART) and of the GPS set-up; each answers an API result that the reset folds.
// They sit above the command functions, so the library installs them when it loads; a step
// not installed answers 0.
using ResetStep = int (*)(int nBoardNo);
void setBusResetSteps(ResetStep stopAndCloseBusChannels, ResetStep initGpsReceiver);
int stopAndCloseBusChannels(int nBoardNo);
int initGpsReceiver(int nBoardNo);

} // namespace qorin::board_reset
