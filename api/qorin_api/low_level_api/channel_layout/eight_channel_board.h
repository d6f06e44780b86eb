#pragma once

// True when the AI channel count in board n's record is 8; std::runtime_error "Singleton not
// instantiated" without a board manager.
bool isEightChannelBoard(int board);
