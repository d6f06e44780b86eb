#pragma once

// The board reset (ResetBoard of top_level_api/services/board_reset/) sits above the command functions;
// the library installs it when it loads.

namespace qorin::board_reset {

using ResetBoardFunction = int (*)(int nBoardNo, bool bClearOutADCByPass);
// Install (nullptr: none) and answer the previous one.
ResetBoardFunction setResetBoard(ResetBoardFunction reset);
// The installed one's result (the reset command passes true, the close false);
// std::runtime_error "Singleton not instantiated" without one.
int resetBoard(int nBoardNo, bool bClearOutADCByPass);

} // namespace qorin::board_reset
