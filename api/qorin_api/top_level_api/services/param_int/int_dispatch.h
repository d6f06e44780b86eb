#pragma once

#include <cstdint>

// The integer parameter interface: a board number and a command word (low 16 bits the code;
// the upper 16 bits an argument of codes 1281-1283, 1296 and 1297) routed to a command
// function, a service of another module or a register. Checks the board first; keeps no state.
// A negative board number answers ERR_INVALID_BOARD_NO and never reaches the board table.

int InternalSetParam_i32(int nBoardNo, int command, int nVal, bool bApiLocked);
int InternalGetParam_i32(int nBoardNo, int command, int* pVal);
int InternalSetParam_i64(int nBoardNo, int command, int64_t value, bool bApiLocked);
int InternalGetParam_i64(int nBoardNo, int command, int64_t* value);
// The 64-bit value as a pointer; null when no value was obtained.
int InternalGetParam_Ptr(int nBoardNo, int command, void** value);
int InternalSetParam_Ptr(int nBoardNo, int command, void* value);
