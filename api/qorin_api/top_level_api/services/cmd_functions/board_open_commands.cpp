/*
 * Opens, closes, resets and reinitialises boards, one at a time or all together. Opening runs
 * RtOpen, the high-level initialisation and the default configuration; closing saves the last
 * configuration, resets the hardware and ends with RtClose; reinitialising closes the board,
 * rebuilds its record and documents and opens it again. The single commands steer by the device
 * record, above all m_opened, and treat results above 0 as errors and those below as warnings. The
 * all-boards commands send the single ones through runForAllBoards, on the thread pool when it is
 * enabled and running.
 */
#include "qorin_api/top_level_api/services/cmd_functions/board_open_commands.h"

#include "qorin_api/model/export_mutex/driver_gate.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/services/api_support/board_rebuild.h"
#include "qorin_api/top_level_api/services/board_info/board_documents.h"
#include "qorin_api/top_level_api/services/cmd_functions/board_reset_seam.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/services/cmd_functions/dio_led_timing_commands.h"
#include "qorin_api/top_level_api/services/cmd_functions/lifecycle_services.h"
#include "qorin_api/units/result_merge.h"
#include "uni/api_support/thread_pool.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

using uni::log::CommandIdName;
namespace cmd = qorin::cmd;

namespace board_open {

InstalledService<uni::thread::ThreadPool> pool;
// Atomic because it can be exchanged while boards are being closed on pool threads. It is never
// null: setLastConfigSave puts SaveLastBoardConfig in place of a null pointer, so CmdCloseBoard
// calls it without a test.
std::atomic<qorin::LastConfigSave> lastConfigSave {&SaveLastBoardConfig};

// Logs one step's code and merges it into the running result. The scope parameter must keep its
// name: it is the variable QORIN_TRACE_SCOPE declares in the caller, handed in because this
// function opens no trace scope of its own.
template <class Scope>
int folded(Scope& qorinTraceScope, int result, int code)
{
    QN_CMD_LOG_RESULT(code);
    return combineResult(result, code);
}

// One board's command of an all-boards run; an exception counts as the frame would answer it.
int guarded(const std::function<int(int)>& command, int board)
{
    // Used for the pool tasks only, where no caller could catch the exception. In the sequential
    // run the command is called directly, and an exception leaves runForAllBoards with the
    // remaining boards not run.
    try {
        return command(board);
    } catch (const std::exception& error) {
        QORIN_LOG_ERROR("Board command failed:  int nBoardNo = {}, const char* e.what() = '{}',", board, error.what());
    } catch (...) {
        QORIN_LOG_ERROR("Board command failed:  int nBoardNo = {},", board);
    }
    return ERR_INTERNAL_EXCEPTION;
}

// Runs the command for every selected board and answers the last non-zero result. On the pool
// each task writes its board's own slot; the caller folds them in board order once all are done.
int runForAllBoards(const std::function<int(int)>& command, bool openBoardsOnly)
{
    if (!QorinConfig::hasInstance())
        throw std::runtime_error("Singleton not instantiated");
    uni::thread::ThreadPool& threads = pool.get();
    const int count = deviceTable().count;
    auto selected = [&](int board) { return !openBoardsOnly || cmd::boardOf(board)->isOpen(); };

    // The max keeps a negative count from turning into a huge size. The vector is not resized
    // afterwards, so tasks may write their different elements at the same time without a lock.
    std::vector<int> results(static_cast<size_t>(std::max(count, 0)), 0);
    if (count > 1 && QorinConfig::instance().getBool("thread/enabled") && threads.isRunning()) {
        // The caller waits for every task: inside an export or the driver's shutdown, the tasks'
        // chip drivers pass the driver gate as the caller does (they would wait for the shutdown
        // that waits for them).
        const bool inside = qorin::isInsideDriverGate();
        for (int board = 0; board < count && threads.isRunning(); ++board)
            if (selected(board))
                threads.post([&command, &results, board, inside] {
                    std::optional<qorin::InsideDriverChange> part;
                    if (inside)
                        part.emplace();
                    results[static_cast<size_t>(board)] = guarded(command, board);
                });
        // Must come before the function goes on or returns: the tasks hold references to command
        // and results, which live in the caller and in this frame.
        threads.waitIdle();
    } else {
        for (int board = 0; board < count; ++board)
            if (selected(board))
                results[static_cast<size_t>(board)] = command(board);
    }
    // The last non-zero value wins whatever its sign: board results of 100007, 0 and -5 answer -5.
    // This differs from the single commands, which merge their steps with combineResult or keep
    // only errors.
    int result = 0;
    for (const int boardResult : results)
        if (boardResult != 0)
            result = boardResult;
    return result;
}

// A simulated board's identity is told by the simulator only when the board is created; a
// rebuild without it would find no name for the board.
void restoreSimulatedIdentity(QorinDeviceRecord& record, const QorinDeviceRecord& snapshot)
{
    // On real boards the record stays as restoreDeviceIdentity left it.
    if (!simulationActive.load())
        return;
    record.m_base_version = snapshot.m_base_version;
    record.m_connector_model = snapshot.m_connector_model;
    record.m_connector_version = snapshot.m_connector_version;
    record.m_serial_no = snapshot.m_serial_no;
    record.m_con_serial_no = snapshot.m_con_serial_no;
    record.m_enclosure_no = snapshot.m_enclosure_no;
    record.m_slot_no = snapshot.m_slot_no;
    record.m_segment_no = snapshot.m_segment_no;
    record.m_channel_counts = snapshot.m_channel_counts;
}

} // namespace board_open

using namespace board_open;

// Opening an open board again is harmless to its state: with a property document present it
// answers 0 before any initialisation is repeated.
int CmdOpenBoard(int nBoardNo, int nCommandId, int nVal)
{
    QORIN_TRACE_SCOPE(3, QN_CMD_BOARD_COMMAND_VALUE, nBoardNo, CommandIdName {nCommandId}, nVal);
    QORIN_LOG_FUNC_CALL();
    QORIN_LOG_DEBUG("CmdOpenBoard() - start");
    QorinBoard* board = cmd::boardOf(nBoardNo);
    const QorinDeviceRecord* record = cmd::recordOf(nBoardNo);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    // Tested before m_opened, so a board that failed its critical hardware test is refused whether
    // or not its record says it is open.
    if (board->getOpenResult() == ERR_HW_TEST_CRITICAL)
        return ERR_HW_TEST_CRITICAL;
    if (record->m_opened != 0) {
        if (board->getPropertyDocShared() != nullptr)
            return 0;
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }

    int result = 0;
    if (!RtOpen(nBoardNo)) {
        QN_CMD_LOG_RESULT(ERR_BOARD_CANNOT_OPEN);
        result = ERR_BOARD_CANNOT_OPEN;
    } else if (board->getPropertyDocShared() != nullptr) {
        result = folded(qorinTraceScope, result, qorin::initBoardHighLevel(nBoardNo));
        // The section name is built from the board number, "BoardId3" for board 3. This step
        // follows the initialisation and is left out when the board has no property document.
        result = folded(qorinTraceScope, result,
                        InternalSetParamStruct_str(fmt::format("BoardId{}", nBoardNo), boardprop::defaultconfig, ""));
    } else {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        result = ERR_INTERNAL_ERROR;
        // Without a document the initialisation still runs, but the result already starts as an
        // error.
        result = folded(qorinTraceScope, result, qorin::initBoardHighLevel(nBoardNo));
    }
    // Read only now, through the pointer, so it includes whatever the steps above put in the
    // record. It is folded in after a failed RtOpen as well.
    result = folded(qorinTraceScope, result, record->m_board_error);
    // A warning is enough to leave the connection box unattached; only a plain 0 attaches it.
    if (result == 0)
        board->attachConnectionBox();
    QORIN_LOG_DEBUG("CmdOpenBoard() - end");
    return result;
}

// Collects errors only, and a later one replaces an earlier one: LED over reset, reset over save,
// and a failed RtClose over them all. None of the earlier errors stops the closing. With
// keepHardware the reset and the LED step are left out.
int CmdCloseBoard(int nBoardNo, int, int, bool keepHardware)
{
    if (cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const QorinDeviceRecord* record = cmd::recordOf(nBoardNo);
    if (record->m_opened == 0)
        return WARNING_BOARD_NOT_OPEN;
    QorinBoard* board = cmd::boardOf(nBoardNo);
    board->detachConnectionBox();

    int result = 0;
    // Saved before the reset below, so that the file gets the settings in use and not those the
    // reset leaves. A record without a valid configuration saves nothing.
    if (record->m_config_valid != 0) {
        if (const int saved = board_open::lastConfigSave.load(std::memory_order_acquire)(nBoardNo); saved > 0)
            result = saved;
    }
    // A board in this state is closed without a reset or an LED command, whatever keepHardware
    // says, and the answer is the save result alone.
    if (board->getOpenResult() == ERR_HW_TEST_CRITICAL) {
        RtClose(nBoardNo);
        return result;
    }
    if (!keepHardware) {
        if (const int reset = qorin::board_reset::resetBoard(nBoardNo, false); reset > 0)
            result = reset;
        if (const int led = CmdIDLEDBoard_Off(nBoardNo, 0, 0); led > 0)
            result = led;
    }
    return RtClose(nBoardNo) ? result : ERR_BOARD_CANNOT_CLOSE;
}

int CmdReinitBoard(int boardno, int cmdid, int notused)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int cmdid = {}, int notused = {},", boardno, cmdid, notused);
    QORIN_LOG_FUNC_CALL();
    if (cmd::boardNoOutOfRange(boardno))
        return ERR_BOARD_NOT_FOUND;
    QorinBoard* board = cmd::boardOf(boardno);
    if (board->isOpen()) {
        const int closed = CmdCloseBoard(boardno, 2, 0, false);
        if (closed != 0)
            return closed > 0 ? closed : 0;
    }
    // A copy, taken before reinitBoard works on the live record, because the identity put back
    // further down comes from it. The identity has to be in the record again before rebuildBoard
    // runs.
    const QorinDeviceRecord snapshot = QorinBoard::snapshotDeviceRecord(boardno);
    QorinBoardMgr::reinitBoard(*cmd::recordOf(boardno));
    board->close();
    board->releaseDocuments();
    QorinBoard::restoreDeviceIdentity(boardno, snapshot);
    restoreSimulatedIdentity(*cmd::recordOf(boardno), snapshot);
    board->setInitDone(false);
    rebuildBoard(boardno);
    // The board object is opened first, and only a result of exactly 0 goes on to the full open
    // command. A warning from either ends as 0 below.
    int result = board->open();
    if (result == 0)
        result = CmdOpenBoard(boardno, 1, 0);
    return result < 0 ? 0 : result;
}

int CmdResetBoard(int nBoardNo, int nCommandId, int nVal)
{
    QORIN_TRACE_SCOPE(3, QN_CMD_BOARD_COMMAND_VALUE, nBoardNo, CommandIdName {nCommandId}, nVal);
    QORIN_LOG_FUNC_CALL();
    return qorin::board_reset::resetBoard(nBoardNo, true);
}

// Writes *pVal only on success, and then exactly 1 or 0 whatever non-zero value m_opened has;
// after an error the caller's variable is unchanged.
int CmdGetOpenBoardState(int nBoardNo, int nCommandId, int* pVal)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {},  int* pVal = {},", nBoardNo, CommandIdName {nCommandId},
                      fmt::ptr(pVal));
    QORIN_LOG_FUNC_CALL();
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    if (cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    cmd::boardOf(nBoardNo); // the board manager must exist
    *pVal = cmd::recordOf(nBoardNo)->m_opened != 0 ? 1 : 0;
    return 0;
}

int CmdOpenBoardAll()
{
    return runForAllBoards([](int board) { return CmdOpenBoard(board, 0, 0); }, false);
}

// Closed boards are not filtered out, so each of them adds WARNING_BOARD_NOT_OPEN: with board 0
// closed successfully and board 1 not open, the answer is that warning.
int CmdCloseBoardAll()
{
    return runForAllBoards([](int board) { return CmdCloseBoard(board, 0, 0, false); }, false);
}

// Takes open boards only, since CmdResetBoard itself does not look at whether the board is open.
int CmdResetBoardAll()
{
    return runForAllBoards([](int board) { return CmdResetBoard(board, 0, 0); }, true);
}

namespace qorin {

uni::thread::ThreadPool* setBoardCommandPool(uni::thread::ThreadPool* threads)
{
    return board_open::pool.install(threads);
}

// Answers the function that was set before, so a caller can put it back later. The exchange pairs
// with the acquire load in CmdCloseBoard.
LastConfigSave setLastConfigSave(LastConfigSave save)
{
    return board_open::lastConfigSave.exchange(save != nullptr ? save : &SaveLastBoardConfig,
                                               std::memory_order_acq_rel);
}

// The leading :: in these members is essential: inside the class the bare name finds the member
// itself, and the call would recurse without end.
int BoardLifecycleCommands::CmdOpenBoard(int board, int command, int value)
{
    return ::CmdOpenBoard(board, command, value);
}

// The flag arrives as an int, and every non-zero value keeps the hardware as it is.
int BoardLifecycleCommands::CmdCloseBoard(int board, int command, int value, int keepHardware)
{
    return ::CmdCloseBoard(board, command, value, keepHardware != 0);
}

int BoardLifecycleCommands::CmdResetBoard(int board, int command, int value)
{
    return ::CmdResetBoard(board, command, value);
}

} // namespace qorin
