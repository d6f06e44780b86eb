#pragma once

// The configuration a board would have after a reset to its defaults, and the configuration
// file saved when the board was last closed.

#include <string>

// 0 with the default configuration document's text, or ERR_INTERNAL_ERROR (`out` unchanged).
// The board's settings and registers are left as they were (except on board 128, the virtual
// board, which keeps the defaults); its configuration documents describe the defaults.
int GetDefaultConfig(int nBoardNo, std::string& out);
// 0 with the path of "Board{n}_Config.XML" in the system XML directory when that file holds a
// configuration of a board of this board's name; -400000 for a missing, unreadable or foreign
// file; ERR_INTERNAL_ERROR when the board's name cannot be read. `out` emptied on failure.
int GetLastConfigFileName(int nBoardNo, std::string& out);
// "Board{n}_Config.XML" in the system XML directory.
std::string lastConfigFilePath(int nBoardNo);
