#pragma once

#include "qorin_api/low_level_api/board/board_standins.h"

namespace uni::thread {
class ThreadPool;
}

// Board open, close, re-initialisation and reset, one board or all of them.

// Opens the device, runs the board's high-level initialisation and applies its default
// configuration; the results and the board's set-up error are folded (last error wins). A
// board whose hardware test failed critically answers ERR_HW_TEST_CRITICAL untouched.
int CmdOpenBoard(int nBoardNo, int nCommandId, int nVal);
// Saves "Board{n}_Config.XML" in the system XML directory when the configuration is valid,
// resets the board and switches its LED off (unless keepHardware), closes the device.
// ERR_BOARD_NOT_FOUND above 128, WARNING_BOARD_NOT_OPEN for a closed board,
// ERR_BOARD_CANNOT_CLOSE when the device close fails, else the last error of the steps.
int CmdCloseBoard(int nBoardNo, int nCommandId, int nVal, bool keepHardware);
// Closes, forgets and rebuilds the board from its hardware, then opens it again; a warning
// is answered as 0.
int CmdReinitBoard(int boardno, int cmdid, int notused);
// The full board reset.
int CmdResetBoard(int nBoardNo, int nCommandId, int nVal);
// 1 through pVal when the board is open, else 0; ERR_PARAM_INVALID for null,
// ERR_BOARD_NOT_FOUND above 128.
int CmdGetOpenBoardState(int nBoardNo, int nCommandId, int* pVal);

// Every board, one task per board on the driver's pool while "thread/enabled" is set, the pool
// runs and there are two boards or more; otherwise one after the other. Reset: open boards
// only. Either way the answer is the last non-zero result of the boards (a board whose
// command throws counts as ERR_INTERNAL_EXCEPTION). Throws "Singleton not instantiated"
// without the configuration or the pool.
int CmdOpenBoardAll();
int CmdCloseBoardAll();
int CmdResetBoardAll();

namespace qorin {

// The pool the all-boards commands run their boards on: the driver's, installed by driver
// start-up (null: none). Answers the previous one.
uni::thread::ThreadPool* setBoardCommandPool(uni::thread::ThreadPool* pool);

// The save of a closing board's configuration into its last configuration file:
// SaveLastBoardConfig unless a test installs another (null: that one again). Answers the
// previous one.
using LastConfigSave = int (*)(int nBoardNo);
LastConfigSave setLastConfigSave(LastConfigSave save);

// The commands as the board model and start-up reach them.
class BoardLifecycleCommands final : public IfBoardCommands {
public:
    int CmdOpenBoard(int board, int command, int value) override;
    int CmdCloseBoard(int board, int command, int value, int keepHardware) override;
    int CmdResetBoard(int board, int command, int value) override;
};

} // namespace qorin
