#pragma once

#include <cstdint>

// The actual-sample-value array of a board (codes 864 and 865) and the new-sample callback
// codes 866 and 867, which the library does not implement.

// The number of entries of the board's array; ERR_PARAM_INVALID for a null pointer.
int CmdGetActSampleValueCount(int nBoardNo, int* pVal);
// Refreshes the array and writes its address, 0 when the refresh failed; the refresh result.
int CmdGetActSampleValuePointer(int nBoardNo, int64_t* pVal);

// ERR_FUNCTION_NOT_IMPLEMENTED; a getter leaves 0 in the caller's value.
int CmdSetNewSampleCallbackPointer(int nBoardNo, uint64_t value);
int CmdGetNewSampleCallbackPointer(int nBoardNo, uint64_t* pVal);
int CmdSetNewSampleCallbackContext(int nBoardNo, uint64_t value);
int CmdGetNewSampleCallbackContext(int nBoardNo, uint64_t* pVal);
