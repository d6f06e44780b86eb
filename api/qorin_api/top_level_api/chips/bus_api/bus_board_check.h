#pragma once

// The board checks of the CAN and UART functions: 0, ERR_BOARD_NOT_FOUND without boards,
// ERR_INVALID_BOARD_NO outside 0 .. count - 1.
int checkBusBoardNo(int nBoardNo);
// The same, then ERR_BOARD_NOT_OPEN for a board that is not open.
int checkOpenBusBoard(int nBoardNo);
