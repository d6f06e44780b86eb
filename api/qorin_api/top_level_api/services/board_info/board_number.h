#pragma once

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include <cstdint>

// The board-info handlers refuse a number outside the board table (0..128, 128 the virtual
// board's slot) with ERR_BOARD_NOT_FOUND; compared unsigned, so every negative number too.
inline bool isOutsideBoardTable(int nBoardNo)
{
    constexpr uint32_t kLastBoard = 128;
    return static_cast<uint32_t>(nBoardNo) > kLastBoard;
}

// The board manager's board of that number (its empty board for a number it does not hold);
// "Singleton not instantiated" without the manager.
inline QorinBoard& managedBoard(int nBoardNo)
{
    return *QorinBoardMgr::instance()->getBoard(nBoardNo);
}
