/*
 * Carries out the digital output, identification LED and timing commands by passing each to the
 * updater or backend that does the work. A command traces its arguments, checks the board number
 * where it needs the board, fetches the backend through the board's backends and returns the
 * backend's answer. A missing digital output backend counts as success, while a missing timing
 * updater is an error.
 */
#include "qorin_api/top_level_api/services/cmd_functions/dio_led_timing_commands.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/idled/idled_update.h"

#include <memory>

using uni::log::CommandIdName;
namespace cmd = qorin::cmd;

namespace dio_led_timing {

constexpr int kGroupMask = 0xF;
constexpr int kOutputsPerGroup = 32;

// Checks no range itself, so callers test the board number first. Null covers both a board without
// backends and backends without digital outputs.
std::shared_ptr<discret::IfDiscretAccess> discretOf(int boardno)
{
    const auto backends = cmd::boardOf(boardno)->getBackends();
    return backends != nullptr ? backends->getDiscret() : nullptr;
}

// The board's timing updater; null with the answer in `refused` for a board number above 128
// or a board without one.
std::shared_ptr<param_update_timing::IfUpdateTiming> timingOf(int nBoardNo, int& refused)
{
    // The answer is set ahead of each step that can end in null: board not found for the range
    // check, internal error for the updater. It is also set when an updater is returned, so
    // callers read it only after a null.
    refused = ERR_BOARD_NOT_FOUND;
    if (cmd::boardNoOutOfRange(nBoardNo))
        return nullptr;
    const auto backends = cmd::boardOf(nBoardNo)->getBackends();
    auto timing = backends != nullptr ? backends->getUpdateTiming() : nullptr;
    refused = ERR_INTERNAL_ERROR;
    return timing;
}

// Lets a command log a result and return it in one expression.
template <class Scope>
int logged(Scope& qorinTraceScope, int result)
{
    QN_CMD_LOG_RESULT(result);
    return result;
}

} // namespace dio_led_timing

using namespace dio_led_timing;

int CmdDiscretStateSet(int boardno, int cmdid, int chn)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int cmdid = {}, int chn = {},", boardno, cmdid, chn);
    if (cmd::boardNoOutOfRange(boardno))
        return logged(qorinTraceScope, ERR_INVALID_BOARD_NO);
    const auto discret = discretOf(boardno);
    return discret != nullptr ? discret->set(chn) : 0;
}

int CmdDiscretStateClear(int boardno, int cmdid, int chn, bool force)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int cmdid = {}, int chn = {},", boardno, cmdid, chn);
    if (cmd::boardNoOutOfRange(boardno))
        return logged(qorinTraceScope, ERR_INVALID_BOARD_NO);
    const auto discret = discretOf(boardno);
    return discret != nullptr ? discret->clear(chn, force) : 0;
}

int CmdDiscretGroup32Set(int boardno, int cmdid, int val)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int cmdid = {}, int val = 0x{:08X},", boardno, cmdid,
                      static_cast<uint32_t>(val));
    if (cmd::boardNoOutOfRange(boardno))
        return logged(qorinTraceScope, ERR_INVALID_BOARD_NO);
    const int channels = cmd::recordOf(boardno)->m_channel_counts.dio;
    // The low four bits of the command word select the group, 0 to 15: a word ending in hex 2
    // addresses group 2.
    const int group = cmdid & kGroupMask;
    // The zero test is needed because 0 / 32 is 0, which is not below group 0. With 8 channels the
    // quotient is also 0, so group 0 passes and group 1 is refused.
    if (channels == 0 || channels / kOutputsPerGroup < group)
        return logged(qorinTraceScope, ERR_DI_CHANNEL_NOT_VALID);
    const auto discret = discretOf(boardno);
    return discret != nullptr ? discret->setGroup(group, val) : 0;
}

int CmdIDLEDBoard_On(int boardno, int cmdid, int ledcol)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int cmdid = {}, int ledcol = {},", boardno, cmdid, ledcol);
    return logged(qorinTraceScope, UpdateIDLed(boardno, static_cast<uint32_t>(ledcol)));
}

int CmdIDLEDBoard_Off(int boardno, int cmdid, int val)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int cmdid = {}, int val = {},", boardno, cmdid, val);
    // Off is colour 0; val is only traced.
    return logged(qorinTraceScope, UpdateIDLed(boardno, 0));
}

int CmdSetTimingState(int nBoardNo, int nCommandId, int nVal)
{
    QORIN_TRACE_SCOPE(3, QN_CMD_BOARD_COMMAND_VALUE, nBoardNo, CommandIdName {nCommandId}, nVal);
    QORIN_LOG_FUNC_CALL();
    int refused = 0;
    const auto timing = timingOf(nBoardNo, refused);
    if (timing == nullptr)
        return refused;
    // Asked before the resync, so a board without timing hardware gets the warning and no resync
    // is issued.
    if (!timing->hasBoardTiming(nBoardNo))
        return logged(qorinTraceScope, WARNING_TIMINGSTATE_NOTIMINGMODE);
    return timing->issueResync(nBoardNo);
}

int CmdGetTimingTime(int nBoardNo, int nCommandId, int* pVal)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {},  int* pVal = {},", nBoardNo, CommandIdName {nCommandId},
                      uni::log::pointee(pVal));
    QORIN_LOG_FUNC_CALL();
    int refused = 0;
    const auto timing = timingOf(nBoardNo, refused);
    if (timing == nullptr)
        return refused;
    // Only a positive result ends the command. A negative one, the sign warnings have, is dropped
    // and the next refresh still runs.
    if (const int result = timing->updateSystemTime(nBoardNo); result > 0)
        return logged(qorinTraceScope, result);
    if (const int result = timing->updateAcqStartTimeStruct(nBoardNo); result > 0)
        return logged(qorinTraceScope, result);
    // Tested after both refreshes, so the time records are updated even when the answer is this
    // warning.
    if (!timing->isBoardInTimingMode(nBoardNo))
        return logged(qorinTraceScope, WARNING_TIMINGSTATE_NOTIMINGMODE);
    return 0;
}

int CmdGetTimingState(int nBoardNo, int nCommandId, void* pVal)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {},  void* pVal = {},", nBoardNo, CommandIdName {nCommandId},
                      fmt::ptr(pVal));
    QORIN_LOG_FUNC_CALL();
    // Tested ahead of the pointer, so board 129 with a null pointer answers ERR_BOARD_NOT_FOUND
    // and not ERR_PARAM_INVALID.
    if (cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    int refused = 0;
    const auto timing = timingOf(nBoardNo, refused);
    return timing != nullptr ? timing->getTimingState(nBoardNo, static_cast<int32_t*>(pVal)) : refused;
}
