#pragma once

// Connects a board number with its open device. Both raise std::runtime_error "Singleton not
// instantiated" without the board manager; a number outside 0..128 answers false.

// Opens (or re-opens) the board's device; true when the board is now open. A board that
// failed its critical hardware test stays as it is and answers false.
bool RtOpen(int nBoardNo);
// Stops a running acquisition, closes the DMA buffers and the device; true when closed (or
// not open). The record is marked closed whatever the device close answers.
bool RtClose(int nBoardNo);
// Opens or closes the board's device again when its open state is no longer `wasOpen`;
// nothing for a number outside 0..128.
void restoreOpenState(int nBoardNo, bool wasOpen);
