/*
 * Runs a balance check from saving the board configuration to restoring it. performBalanceCheck
 * builds the test map, sets up and arms the boards and starts those that are not acquiring yet.
 * From then on BalanceAIProcessingFunc drives each board: it evaluates the finished step, prepares
 * the next one and registers itself again until no step is left. A board ends through
 * finaliseBoard, or through terminateBoard on errors, silence and cancel. These paths share the
 * test map, the configuration stack and the set of finalised boards, which keeps a board from
 * being stored and restored twice.
 */
#include "qorin_api/top_level_api/hwtest/balance/balance_run.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/background/background_avg.h"
#include "qorin_api/top_level_api/services/background/background_task.h"
#include "qorin_api/top_level_api/services/background/perform_data_acq.h"
#include "qorin_api/top_level_api/services/board_config/saved_configs.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_codes.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_acq_setup.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_avg_setup.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_evaluation.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_result_document.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_step_setup.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

namespace balance {

namespace {

constexpr uint8_t kPopFlags = kPopRestoreBlocks | kPopUpdateAll;

// Holds the configurations pushed at the start of a run until storeAndRestore pops them board by
// board. It outlives performBalanceCheck because boards driven by their client finish after that
// call has returned.
_mBoardConfig& balanceConfigStack()
{
    static _mBoardConfig stack;
    return stack;
}

// The boards of this run that were finalised: finalisation happens once per board and run.
std::set<int>& finalisedBoards()
{
    static std::set<int> boards;
    return boards;
}

// The board's unmeasured test cases end with result; nothing is left to pick.
void endOpenTestCases(int nBoardNo, eTestResult result)
{
    BalanceBoardTests* board = testMap().find(nBoardNo);
    if (board == nullptr)
        return;
    for (auto& [number, channel] : board->channels) {
        for (BalanceTestGroup& group : channel.vGroups) {
            for (BalanceTestCase& tc : group.vTestCases)
                if (tc.eTestResult == eTestResult::eTR_Pending || tc.eTestResult == eTestResult::eTR_Running)
                    tc.eTestResult = result;
            // The done marks go on groups and channels too, including those whose cases had all
            // been measured before.
            group.bDone = true;
        }
        channel.bDone = true;
    }
}

// The results the board leaves: calibration data, documents, its configuration back. Once.
void storeAndRestore(int nBoardNo)
{
    // The insertion is both test and mark: it happens before the work, so a second call for the
    // same board returns here and cannot pop the configuration again.
    if (!finalisedBoards().insert(nBoardNo).second)
        return;
    storeCalibrationData(nBoardNo);
    buildBalanceResultDocuments(nBoardNo);
    popBoardConfig(balanceConfigStack(), nBoardNo, kPopFlags);
}

int stopBoard(int nBoardNo)
{
    // The result matters by sign as well: finaliseBoard takes a positive value as a failed stop,
    // while other non-zero values are only logged.
    return InternalSetParam_i32(nBoardNo, kCmdStopAcquisition, 0, true);
}

void disarm(BackgroundTaskRecord& task)
{
    clearTaskCallbacks(task);
    task.handlerContext = nullptr;
    task.error = 0;
}

// All tests of the board run. A board that still drains others only drains: its own
// releases keep calling here until the boards it drains have ended.
template <class Scope>
void finaliseBoard(Scope& qorinTraceScope, int nBoardNo, const AVGDATAACQ& record)
{
    // Checked ahead of the task, so a late call for a finished board does not disarm or stop it
    // again.
    if (finalisedBoards().count(nBoardNo) != 0)
        return;
    BackgroundTaskRecord& task = backgroundTaskOf(nBoardNo);
    if (!task.otherBoards().empty())
        return;
    disarm(task);
    // Only a board whose record has bAPIBoard set is stopped here; on other boards the acquisition
    // belongs to the client and goes on.
    if (record.bAPIBoard) {
        const int stopped = stopBoard(nBoardNo);
        logNonZero(qorinTraceScope, stopped);
        detachFromDrainingBoard(nBoardNo);
        if (stopped > 0) {
            QORIN_LOG_DEBUG("Unable to stop Board  int boardno = {},", nBoardNo);
            // After a failed stop the results are still stored, but the configuration is not
            // popped onto a board that may be running. The mark keeps later calls from doing so.
            finalisedBoards().insert(nBoardNo);
            storeCalibrationData(nBoardNo);
            buildBalanceResultDocuments(nBoardNo);
            return;
        }
    }
    storeAndRestore(nBoardNo);
}

void terminateOnSilence(void*, int nBoardNo)
{
    terminateBoard(nBoardNo, false);
}

// Boards with steps that acquire already, and those to start, in test-map order.
struct BoardLists {
    std::vector<int> toStart;
    std::vector<int> acquiring;
    // Boards whose setup failed: their open cases end with eTR_SetupError and they are never
    // armed.
    std::vector<int> failed;
};

template <class Scope>
BoardLists setupBoards(Scope& qorinTraceScope, int nAvgTimeMs)
{
    BoardLists lists;
    for (const auto& [board, tests] : testMap().boards) {
        // ERR_DAQ_ALREADY_STARTED is no failure here; it sorts the board among those that already
        // acquire. Other non-zero codes affect just this board, and the loop goes on.
        const int result = setupAcquisition(board, nAvgTimeMs);
        if (result == 0) {
            lists.toStart.push_back(board);
        } else if (result == ERR_DAQ_ALREADY_STARTED) {
            lists.acquiring.push_back(board);
        } else {
            logNonZero(qorinTraceScope, result);
            lists.failed.push_back(board);
        }
    }
    return lists;
}

// Writes zeros over the stored self-calibration data of each group in the test map, so the map
// must be prepared first. A failure is logged and the remaining groups are still handled.
void clearOffsetData()
{
    QORIN_TRACE_SCOPE(4, "void");
    const float zero = 0.0f;
    for (const auto& [board, tests] : testMap().boards)
        for (const auto& [number, channel] : tests.channels)
            for (const BalanceTestGroup& group : channel.vGroups)
                if (const int result =
                        SetSelfCalData(group.BoardId, group.ChannelId, leadingNumber(group.sLabel), nullptr, &zero, &zero);
                    result != 0) {
                    logNonZero(qorinTraceScope, result);
                    QORIN_LOG_DEBUG("Error clearing out self calibration data");
                }
}

} // namespace

// Sample counts for one step. At 10000 samples per second and 100 ms the window is 1000; with a
// block size of 256 and 500 samples waiting, the pre-run is 256 + 500 + 1000 = 1756. A fraction in
// the rate is cut off first.
StepTargets stepTargets(float sampleRate, int nAvgTimeMs, int available, int blockSize)
{
    // 64 bits: a long averaging time at a high rate must not wrap.
    const int64_t window = static_cast<int64_t>(static_cast<int32_t>(sampleRate)) * nAvgTimeMs / 1000;
    // Samples already buffered may predate the step's settings, so they count as pre-run together
    // with one block and a whole window. Negative sums are raised to 0 before the unsigned cast,
    // which would otherwise turn them into huge targets.
    const int64_t preRun = int64_t {blockSize} + available + window;
    return {static_cast<uint64_t>(std::max<int64_t>(preRun, 0)), static_cast<uint64_t>(std::max<int64_t>(window, 0))};
}

// One turn of a board's measuring loop. performBalanceCheck makes the first call to arm the board;
// later calls come through task.finishing, which is set below to this same function.
int BalanceAIProcessingFunc(void* ctx, int nSamplesProcessed, void* pDataAcq,
                            BackgroundTaskRecord::FreeSamplesHandler fAcquisition,
                            BackgroundTaskRecord::CompletionCallback fError, void* errCtx)
{
    QORIN_TRACE_SCOPE(4, " int nSamplesProcessed = {}, void* pDataAcq = {}, void* fAcquisition = {}, void* fError = {},",
                      nSamplesProcessed, pDataAcq, reinterpret_cast<void*>(fAcquisition),
                      reinterpret_cast<void*>(fError));
    auto* record = static_cast<AVGDATAACQ*>(pDataAcq);
    if (record == nullptr)
        return 0;
    const int board = record->nBoardNo;
    // The arming call passes -1, as there is no finished step to evaluate yet.
    if (nSamplesProcessed > 0)
        ProcessBalanceResults(record);
    std::vector<std::string> names;
    // Has to follow the evaluation, which settles the finished step. An empty name list means that
    // the board has nothing left to measure.
    setupNextTestCase(record, names);
    if (names.empty()) {
        QORIN_LOG_DEBUG("All Tests run - trying to finalize Resultset");
        finaliseBoard(qorinTraceScope, board, *record);
        return 0;
    }
    QORIN_LOG_DEBUG("Resetting board for new test  int boardno = {},", board);
    std::string rateText;
    // Rate, buffer fill and block size are read after the next step has been set up, so the
    // targets match the settings it will run with.
    InternalGetParamStruct_str(boardTarget(board) + "/AcqProp", acqprop::SampleRate, rateText);
    float sampleRate = 0.0f;
    if (!boost::conversion::try_lexical_convert(rateText, sampleRate)) {
        // Without a window no step could end: the board ends here, never armed for it.
        QORIN_LOG_DEBUG("This is not a valid SampleRate:  std::string Buf = '{}',", rateText);
        // The open cases get their result first, because finaliseBoard writes them into the
        // documents.
        endOpenTestCases(board, eTestResult::eTR_SetupError);
        finaliseBoard(qorinTraceScope, board, *record);
        return 0;
    }
    int available = 0;
    int blockSize = 0;
    InternalGetParam_i32(board, kCmdBufferAvailNoSample, &available);
    InternalGetParam_i32(board, kCmdBufferBlockSize, &blockSize);
    const StepTargets targets = stepTargets(sampleRate, testMap().nAvgTimeMs, available, blockSize);
    for (const std::string& name : names) {
        AvgChannelAcq* channel = nullptr;
        if (!findAvgChannelAcq(*record, &channel, name))
            continue;
        // Both counters restart at zero with the new targets; counts left from the previous step
        // would end this one too early.
        channel->nPreRunTarget = targets.preRun;
        channel->nPreRunDone = 0;
        channel->nMeasTarget = targets.measure;
        channel->nMeasDone = 0;
    }
    BackgroundTaskRecord& task = backgroundTaskOf(board);
    task.error = 0;
    task.handlerContext = record;
    task.finishing = &BalanceAIProcessingFunc;
    task.finishingData = ctx;
    task.completion = fError;
    task.completionData = errCtx;
    // Set last, when context and callbacks are complete. A handler in place is also what makes
    // performBalanceCheck refuse a new run.
    task.setFreeSamplesHandler(fAcquisition);
    return 0;
}

void AbnormalBackgroundTermination(void*, int nBoardNo, int)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    // Marked before terminateBoard builds the documents, so cases that were never measured show a
    // hardware error and not a pending state.
    endOpenTestCases(nBoardNo, eTestResult::eTR_HardwareError);
    terminateBoard(nBoardNo, true);
}

// Ends a board before its tests are through. bStopOthers also ends the boards this one drains,
// which would get no further releases without it.
void terminateBoard(int nBoardId, bool bStopOthers)
{
    QORIN_TRACE_SCOPE(4, " int nBoardId = {},", nBoardId);
    if (finalisedBoards().count(nBoardId) != 0)
        return;
    BackgroundTaskRecord& task = backgroundTaskOf(nBoardId);
    const auto* record = static_cast<const AVGDATAACQ*>(task.handlerContext);
    // A board the client's releases drive goes on measuring: it finalises itself at its end.
    if (task.freeSamplesHandler() != nullptr && (record == nullptr || !record->bAPIBoard)) {
        // The documents written here are an interim state: the board is not marked as finalised
        // and its configuration stays, so its regular end can still do both.
        buildBalanceResultDocuments(nBoardId);
        return;
    }
    if (bStopOthers && !task.otherBoards().empty()) {
        // Works on a copy, so the loop does not depend on the task's own list while boards are
        // being stopped and restored.
        const std::vector<int> others = task.otherBoards();
        for (const int other : others) {
            const int stopped = stopBoard(other);
            storeAndRestore(other);
            logNonZero(qorinTraceScope, stopped);
        }
        task.setOtherBoards({});
    }
    // The acquisition is stopped before the saved configuration goes back onto the board.
    if (record != nullptr && record->bAPIBoard)
        stopBoard(nBoardId);
    storeAndRestore(nBoardId);
}

int cancelBalanceCheck()
{
    std::vector<int> boards;
    for (const auto& [board, tests] : testMap().boards)
        boards.push_back(board);
    // What a cancel leaves unmeasured is undone, not a hardware error of the stop.
    for (const int board : boards)
        if (const auto* record = static_cast<const AVGDATAACQ*>(backgroundTaskOf(board).handlerContext);
            record != nullptr && record->bAPIBoard)
            endOpenTestCases(board, eTestResult::eTR_NotPerformed);
    // Boards that drain no others end first, the draining ones in the second pass. If board 0
    // drains 1 and 2, the order is 1, 2, 0, so a driver is not ended ahead of the boards that
    // depend on it.
    for (const int board : boards)
        if (backgroundTaskOf(board).otherBoards().empty())
            terminateBoard(board, false);
    for (const int board : boards)
        if (!backgroundTaskOf(board).otherBoards().empty())
            terminateBoard(board, false);
    return 0;
}

// Returns 0 once the run could be set up, even if single boards failed; those failures are found
// in the result documents. Other values mean that nothing was tested.
int performBalanceCheck(int nBoardNo, int nChannelNo, int nAvgTimeMs, int eTestType)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    QorinBoardMgr* manager = QorinBoardMgr::instance();
    // All boards are checked, not just the requested ones, because the test map and the
    // configuration stack are shared by the whole process.
    for (int board = 0; board < manager->getBoardCount(); ++board)
        if (backgroundTaskOf(board).freeSamplesHandler() != nullptr) {
            QORIN_LOG_DEBUG("Tried to start a Balance-check, while one is in progress");
            return ERR_DAQ_ALREADY_STARTED;
        }
    balanceConfigStack().clear();
    if (const int pushed = PushBoardConfig(balanceConfigStack(), nBoardNo); pushed != 0) {
        logNonZero(qorinTraceScope, pushed);
        QORIN_LOG_DEBUG("was not able to store away current Board-Configurations - aborting");
        return pushed;
    }
    // Reset only after the configurations are saved; a refused start thus leaves the marks of the
    // previous run alone.
    finalisedBoards().clear();
    prepareTestMap(nBoardNo, nChannelNo, eTestType, nAvgTimeMs);
    if (eTestType == kAmplifierBalance)
        clearOffsetData();
    clearBalanceResults(nBoardNo, nChannelNo, eTestType);
    BoardLists lists = setupBoards(qorinTraceScope, nAvgTimeMs);
    const auto onList = [](const std::vector<int>& list, int board) {
        return std::find(list.begin(), list.end(), board) != list.end();
    };

    for (const auto& [board, tests] : testMap().boards) {
        AVGDATAACQ& record = GetAvgAcqAdminData(board);
        // Channels and storage of an earlier run are dropped before the record is filled again.
        record.mapChannels.clear();
        record.mapStorage.clear();
        std::vector<int> channels;
        std::vector<std::string> names;
        GetUsedChannelList(board, channels, names);
        logNonZero(qorinTraceScope, SetupAvgAcqAdminData(board, names, channels, onList(lists.toStart, board), &record));
        if (onList(lists.failed, board)) {
            // Not armed: no release would ever end its steps.
            endOpenTestCases(board, eTestResult::eTR_SetupError);
            storeAndRestore(board);
            continue;
        }
        // Arms the board before any acquisition is started below, so the first samples already
        // meet a handler and valid targets.
        BalanceAIProcessingFunc(nullptr, -1, &record, &BackgroundAvgAcq_v2, &AbnormalBackgroundTermination, nullptr);
    }
    // Nothing to start means that the remaining boards acquire already; their own releases carry
    // the check on after this return.
    if (lists.toStart.empty())
        return 0;
    for (const int board : lists.toStart)
        if (boardHasOpenTests(board))
            if (const int started = InternalSetParam_i32(board, kCmdStartAcquisition, 0, true); started != 0) {
                logNonZero(qorinTraceScope, started);
                if (started > 0)
                    QORIN_LOG_DEBUG("Unable to start Board  int *itB = {},", board);
            }
    if (!lists.acquiring.empty()) {
        // The first acquiring board drains the newly started ones alongside its own data, so the
        // call returns without waiting for results.
        backgroundTaskOf(lists.acquiring.front()).setOtherBoards(lists.toStart);
        return 0;
    }
    const auto master = std::find_if(lists.toStart.begin(), lists.toStart.end(), boardHasOpenTests);
    if (master == lists.toStart.end())
        return 0;
    // The number is copied out first, because erasing the element invalidates the iterator.
    const int driver = *master;
    lists.toStart.erase(master);
    backgroundTaskOf(driver).setOtherBoards(lists.toStart);
    // The limit allows three averaging times per open test: 4 tests of 100 ms give 1200 ms. The
    // 64-bit factor comes first, so the product is not computed in int.
    const std::chrono::milliseconds estimate {int64_t {maxOpenTestCount()} * nAvgTimeMs * 3};
    PerformDataAcq(driver, DataAcqRun {&terminateOnSilence, nullptr, absoluteDataAcqLimit(estimate)});
    stopBoard(driver);
    return 0;
}

// The return value says whether the check could run, not whether the amplifier passed.
int performAmplifierBalanceCheck(int nBoardNo, int nChannelNo, int nAvgTimeMs)
{
    return performBalanceCheck(nBoardNo, nChannelNo, nAvgTimeMs, kAmplifierBalance);
}

int performSensorBalanceCheck(int nBoardNo, int nChannelNo, int nAvgTimeMs)
{
    return performBalanceCheck(nBoardNo, nChannelNo, nAvgTimeMs, kSensorBalance);
}

} // namespace balance
