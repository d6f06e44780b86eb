/*
 * Routes integer parameter reads and writes to the handlers listed in the command tables. The
 * pointer functions convert their value and call the 64-bit ones, which run a handler of the
 * 64-bit table if the code has one and otherwise fall back to the 32-bit functions. Those check
 * the board, look up the row by the low 16 bits of the command word and run its setter or getter.
 * Zero means success, a positive result an error and a negative one a warning, and the 32-bit
 * setter picks its log level by that sign.
 */
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/services/param_int/int_command_table.h"

using namespace qorin::param_int;
using uni::log::CommandIdName;

namespace int_dispatch {

constexpr uint16_t kOpenBoard = 1;
constexpr uint16_t kCloseBoard = 2;
constexpr uint16_t kResetSelfCal = 773;

// For these codes setBoardCheck accepts whatever board number comes in, so their setters can
// receive a negative or too large one and must not index by it.
bool isAllBoardsCode(uint16_t code)
{
    return code >= 1104 && code <= 1106;
}

// Count, board number and open state. The number is checked for being negative as well, so
// that it never indexes the board table.
int boardCheck(int nBoardNo, uint16_t code, bool openCheck)
{
    (void)code;
    return qorin::cmd::dispatchBoardCheck(nBoardNo, openCheck);
}

// Codes 1 and 2 skip the open check alone; the count and the number are still checked for them.
int setBoardCheck(int nBoardNo, uint16_t code)
{
    if (isAllBoardsCode(code))
        return 0;
    return boardCheck(nBoardNo, code, code != kOpenBoard && code != kCloseBoard);
}

// A code without a row and a row without a setter get the same answer, so the caller cannot tell
// an unknown code from a read-only one.
int runSetter(const IntCommand* row, const SetArgs& args)
{
    if (row != nullptr && row->set != nullptr)
        return row->set(args);
    return ERR_INVALID_PARAM_ID;
}

} // namespace int_dispatch

using namespace int_dispatch;

int InternalSetParam_i32(int nBoardNo, int command, int nVal, bool bApiLocked)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {},  int nVal = {},", nBoardNo, CommandIdName {command}, nVal);
    QORIN_LOG_FUNC_CALL();
    const auto code = static_cast<uint16_t>(command);
    const IntCommand* row = findIntCommand(command);
    int result = setBoardCheck(nBoardNo, code);
    // The row's exit style applies only past the board check. A refused board number gets the
    // plain line below even if the row says direct.
    const bool passedChecks = result == 0;
    if (passedChecks)
        result = runSetter(row, {nBoardNo, command, nVal, bApiLocked});
    if (result == 0)
        return 0;
    if (passedChecks && row != nullptr) {
        if (row->exit == SetExit::direct || (code == kResetSelfCal && result == ERROR_BASEEEPROM_WRITE_ERROR))
            return result;
        // There is no return here: the name text comes first and the numbered line below follows
        // it.
        if (row->exit == SetExit::namedLine)
            QN_CMD_LOG_RESULT(result);
    }
    // A warning is an answer the call went through with, not an error.
    if (result > 0)
        QORIN_LOG_ERROR(" int nErrorCode = {},", result);
    else
        QORIN_LOG_WARNING(" int nErrorCode = {},", result);
    return result;
}

int InternalGetParam_i32(int nBoardNo, int command, int* pVal)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {},  int* pVal = {},,", nBoardNo, CommandIdName {command}, fmt::ptr(pVal));
    QORIN_LOG_FUNC_CALL();
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    const auto code = static_cast<uint16_t>(command);
    // Code 1 alone can be read from a closed board; 1104 to 1106 get no exemption here, unlike on
    // the set side.
    if (const int check = boardCheck(nBoardNo, code, code != kOpenBoard); check != 0)
        return check;
    const IntCommand* row = findIntCommand(command);
    if (row != nullptr && row->get != nullptr) {
        // Clearing waits until the checks have passed and a getter is found, so a refused call
        // leaves the caller's value as it was.
        if (row->zeroed)
            *pVal = 0;
        return row->get(nBoardNo, command, pVal);
    }
    return ERR_INVALID_PARAM_ID;
}

int InternalGetParam_i64(int nBoardNo, int command, int64_t* value)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {}, ", nBoardNo, CommandIdName {command});
    QORIN_LOG_FUNC_CALL();
    if (value == nullptr)
        return ERR_PARAM_INVALID;
    if (const int check = boardCheck(nBoardNo, static_cast<uint16_t>(command), true); check != 0)
        return check;
    if (const Int64Command* row = findInt64Command(command); row != nullptr && row->get != nullptr) {
        if (row->intoCallersValue)
            return row->get(nBoardNo, command, value);
        // The getter works on a local zero, so a getter that fails without writing still leaves 0
        // in the caller's value.
        int64_t obtained = 0;
        const int result = row->get(nBoardNo, command, &obtained);
        *value = obtained;
        return result;
    }
    int narrow = 0;
    // The cast drops the upper half of the command word: 0x00100503 arrives as 0x0503, and a
    // getter that reads an argument there gets 0. A refusal leaves narrow at 0, which is then
    // stored.
    const int result = InternalGetParam_i32(nBoardNo, static_cast<uint16_t>(command), &narrow);
    *value = narrow;
    return result;
}

int InternalSetParam_i64(int nBoardNo, int command, int64_t value, bool bApiLocked)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {}, ", nBoardNo, CommandIdName {command});
    QORIN_LOG_FUNC_CALL();
    if (const Int64Command* row = findInt64Command(command); row != nullptr && row->set != nullptr)
        return row->set(nBoardNo, value);
    // The command word stays whole here, but only the low 32 bits of the value go on:
    // 0x1234567800000011 becomes 0x11.
    return InternalSetParam_i32(nBoardNo, command, static_cast<int>(static_cast<uint32_t>(value)), bApiLocked);
}

int InternalGetParam_Ptr(int nBoardNo, int command, void** value)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {}, ", nBoardNo, CommandIdName {command});
    if (value == nullptr)
        return ERR_PARAM_INVALID;
    int64_t obtained = 0;
    const int result = InternalGetParam_i64(nBoardNo, command, &obtained);
    *value = reinterpret_cast<void*>(static_cast<intptr_t>(obtained));
    return result;
}

int InternalSetParam_Ptr(int nBoardNo, int command, void* value)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {}, ", nBoardNo, CommandIdName {command});
    return InternalSetParam_i64(nBoardNo, command, static_cast<int64_t>(reinterpret_cast<intptr_t>(value)), false);
}
