#pragma once

namespace qorin {

// Board initialisation (BoardInit::initBoardHighLevel of top_level_api/init/) sits above
// the command functions; the library installs it when it loads.
using BoardInitFunction = int (*)(int nBoardNo);
// Install (nullptr: none) and answer the previous one.
BoardInitFunction setBoardInitHighLevel(BoardInitFunction init);
// The installed one's result; std::runtime_error "Singleton not instantiated" without one.
int initBoardHighLevel(int nBoardNo);

} // namespace qorin
