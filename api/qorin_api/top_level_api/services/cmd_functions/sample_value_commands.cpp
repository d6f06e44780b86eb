/*
 * Gives callers the size and address of a board's actual sample values, and answers the callback
 * codes with a fixed error. The board is looked up before the pointer is checked, so a failing
 * lookup shows even when the caller passed null.
 */
#include "qorin_api/top_level_api/services/cmd_functions/sample_value_commands.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"

namespace cmd = qorin::cmd;

int CmdGetActSampleValueCount(int nBoardNo, int* pVal)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard* board = cmd::boardOf(nBoardNo);
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    *pVal = static_cast<int>(board->getActSampleValueCount());
    return 0;
}

int CmdGetActSampleValuePointer(int nBoardNo, int64_t* pVal)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard* board = cmd::boardOf(nBoardNo);
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    // The refresh runs before the address is taken. Any result other than 0, a negative one
    // included, writes address 0 and is returned unchanged.
    const int result = board->readActSampleValues();
    *pVal = result == 0 ? static_cast<int64_t>(reinterpret_cast<uintptr_t>(board->getActSampleValues())) : 0;
    return result;
}

int CmdSetNewSampleCallbackPointer(int nBoardNo, uint64_t)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    // The board is not used; the call stays for the lookup's own failure.
    cmd::boardOf(nBoardNo);
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int CmdGetNewSampleCallbackPointer(int nBoardNo, uint64_t* pVal)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    cmd::boardOf(nBoardNo);
    if (pVal != nullptr)
        *pVal = 0;
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Neither traces nor looks up the board, so the answer is the same for every board number.
int CmdSetNewSampleCallbackContext(int, uint64_t)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int CmdGetNewSampleCallbackContext(int, uint64_t* pVal)
{
    if (pVal != nullptr)
        *pVal = 0;
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}
