#pragma once

// The board reset in two layers: the logical reset puts a board's stored settings back to the
// defaults of its property document; the full reset stops what runs, resets logically, may flush
// the analog path with a short acquisition, initialises the GPS receiver, sends every setting
// to the hardware and runs the reset code one board type needs. The board number must be an
// existing board's (0..128); the callers check it.

#include "qorin_api/low_level_api/defaults_only.h"

// Full reset; every step runs, the total folded with combineResult.
int ResetBoard(int nBoardNo, bool bClearOutADCByPass);
// Settings-only reset; sets the board's defaults-applied flag when it answers 0.
int ResetBoardLogical(int nBoardNo);
// Every board; the first error of all boards, else 0. Nothing in the library calls them.
int ResetAllBoards();
int ResetAllBoardsLogical();
// The flush acquisition: a short acquisition as slave at 50000 Hz, its samples discarded, the
// board's configuration restored afterwards.
int clearOutADCByPass(int nBoardNo);

// Steps of the resets.
int _ResetChannelsBoard(int nBoardNo);
int _ResetPolling(int nBoardNo);
int CloseAllAcq(int nBoardNo);
int executeBoardSpecificResetCode(int boardno);

// While a guard of a board lives, the logical reset of that board changes settings only: the
// digital outputs are not cleared, the status polling is left as it is and the sync-out settings
// are not programmed (isDefaultsOnly). The default configuration is computed under it.
class DefaultsOnlyGuard {
public:
    explicit DefaultsOnlyGuard(int nBoardNo);
    ~DefaultsOnlyGuard();
    DefaultsOnlyGuard(const DefaultsOnlyGuard&) = delete;
    DefaultsOnlyGuard& operator=(const DefaultsOnlyGuard&) = delete;

private:
    int board_;
    bool previous_;
};
