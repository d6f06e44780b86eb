#pragma once

// The board reset (ResetBoard of top_level_api/board_reset/) sits above the command functions;
// the library installs it when it loads.
//
// Stand-in until it is installed: stops a running acquisition, stops and closes the bus
// channels, clears the digital outputs and applies the role defaults (marking the configuration
// valid when that succeeds), initialises the GPS receiver and, for the reset command, puts the
// acquisition properties back to their defaults. The board reset replaces it once the AI
// channels' mode and range setters (the AI settings that move together) are in the library,
// without which it cannot put a channel back to its default mode.

namespace qorin::board_reset {

using ResetBoardFunction = int (*)(int nBoardNo, bool bClearOutADCByPass);
void setResetBoard(ResetBoardFunction reset);
// The reset command passes true, the close false. The folded result (combineResult).
int resetBoard(int nBoardNo, bool bClearOutADCByPass);

// The stand-in's steps of the CAN and DMA UART internals and of the GPS set-up, above the
// command functions too; a step not installed answers 0.
using ResetStep = int (*)(int nBoardNo);
void setBusResetSteps(ResetStep stopAndCloseBusChannels, ResetStep initGpsReceiver);

} // namespace qorin::board_reset
