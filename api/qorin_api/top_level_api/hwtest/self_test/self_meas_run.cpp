/*
 * Drives a self-measurement over several boards until each has its configuration back. start
 * prepares the boards, has each one's first test armed through processing_, starts the idle boards
 * and hangs them on the task of one leading board. After that, process is the step taken per
 * finished test, and a board is closed by endBoard, endBoardNow or abort. Progress is kept in
 * boards_; once an entry is ended, process, busy and abort pass it by. A task's callbacks have to
 * be cleared before its acquisition is stopped, because the stop ends the task and would call back
 * into the run.
 */
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_run.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/background/background_avg.h"
#include "qorin_api/top_level_api/background/perform_data_acq.h"
#include "qorin_api/top_level_api/param_int/int_dispatch.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace self_meas_run {

constexpr uint8_t kPopMode = kPopRestoreBlocks | kPopUpdateAll;

BackgroundTaskRecord& taskOf(int board)
{
    return QorinBoardMgr::instance()->getBoard(board)->getBackgroundTask();
}

// Leaves the other boards, the error and the handler context alone. A caller that also wants the
// list of other boards gone, as abort does, must empty it itself.
void clearTask(BackgroundTaskRecord& task)
{
    task.setFreeSamplesHandler(nullptr);
    task.finishing = nullptr;
    task.finishingData = nullptr;
    task.completion = nullptr;
    task.completionData = nullptr;
}

// Takes the board out of the first list of other boards that holds it.
void detachFromMaster(int board)
{
    // The scan ends at the first number that is not valid, so it relies on boards being numbered
    // without gaps from 0.
    for (int n = 0; n < 128 && QorinBoardMgr::instance()->isValidBoard(n); ++n) {
        BackgroundTaskRecord& task = taskOf(n);
        std::vector<int> slaves = task.otherBoards();
        const auto found = std::find(slaves.begin(), slaves.end(), board);
        if (found != slaves.end()) {
            std::erase(slaves, board);
            task.setOtherBoards(std::move(slaves));
            return;
        }
    }
}

bool contains(const std::vector<int>& boards, int board)
{
    return std::find(boards.begin(), boards.end(), board) != boards.end();
}

} // namespace self_meas_run

using namespace self_meas_run;

// Neither reads nor changes boards_, so a board ended here does not show up in busy or abort.
void SelfMeasRun::endWithoutSteps(int board)
{
    restoreConfig(board);
    steps_.finish(board);
}

int SelfMeasRun::start(const std::vector<int>& idle, const std::vector<int>& application)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" std::vector<int> idle = {...},"},
                      ::uni::log::RecordItem {" std::vector<int> application = {...},"});
    auto& list = executor_.getTestList();
    executor_.setupAcquisition(list, idle, true);
    executor_.setupAvgAdminAppBoards(list, application);
    // Every board with steps gets its set-up call, also one whose set-up failed throughout: its
    // call judges what is left and gives its configuration back.
    for (const auto& entry : boards_) {
        // The count of -1 makes process skip the storing of values and go straight to the first
        // pending test. Both maps are emptied before that, so no entry of an earlier run is mixed
        // into the new averages.
        AVGDATAACQ& record = GetAvgAcqAdminData(entry.first);
        record.mapChannels.clear();
        record.mapStorage.clear();
        record.bAPIBoard = contains(idle, entry.first);
        logNonZero(qorinTraceScope, processing_(nullptr, -1, &record, &BackgroundAvgAcq_v2, abnormal_, nullptr));
    }

    // Only boards whose task the set-up armed acquire; a board done already is not started.
    std::vector<int> armed;
    for (const int board : idle) {
        const auto state = boards_.find(board);
        if (state == boards_.end() || state->second.ended)
            continue;
        const int started = InternalSetParam_i32(board, self_meas::kCmdStartAcquisition, 0, true);
        logNonZero(qorinTraceScope, started);
        if (started > 0) {
            QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Unable to start Board ",
                           ::uni::log::intItem(" int nBoardNo = %d,", board));
            // Marks the entry as ended, and the board stays out of armed, so it never becomes
            // master or one of the other boards.
            endBoardNow(board, started);
            continue;
        }
        state->second.started = true;
        armed.push_back(board);
    }

    // The first application board still in the run takes all started boards as its other boards,
    // and start returns with the run still open. Only without such a board does the run finish
    // inside this call.
    for (const int board : application) {
        const auto state = boards_.find(board);
        if (state != boards_.end() && !state->second.ended) {
            taskOf(board).setOtherBoards(armed);
            return 0;
        }
    }
    // Nothing was started and no application board is open. abort closes whatever entry remains
    // and passes over those already ended.
    if (armed.empty()) {
        abort(-1);
        return 0;
    }
    // With armed = {2, 5, 7}, board 2 leads and its list becomes {5, 7}. With one board the list
    // is empty, so process ends that board as soon as its tests are done.
    const int master = armed.front();
    taskOf(master).setOtherBoards(std::vector<int>(armed.begin() + 1, armed.end()));
    Scalar estimate {0.0F, self_meas::kMilliseconds};
    for (const auto& entry : boards_)
        estimate = estimate + executor_.getEstimatedDuration(entry.first);
    const float estimateMs = estimate.convertTo(self_meas::kMilliseconds).value;
    // The limit is cut to whole milliseconds, 1250.7 becoming 1250. A negative or NaN estimate
    // becomes 0, which also keeps the cast to an integer defined.
    PerformDataAcq(master, {&SelfMeasRun::terminateRun, this,
                            absoluteDataAcqLimit(std::chrono::milliseconds(
                                static_cast<int64_t>(std::max(0.0F, estimateMs))))});
    InternalSetParam_i32(master, self_meas::kCmdStopAcquisition, 0, true);
    // Tests still pending once PerformDataAcq is back are marked here, before abort closes the
    // boards left open.
    for (const auto& entry : boards_)
        for (HWChecksAITestTest* test : list.findPendingTests(entry.first))
            test->setState(eTR_SetupError, -1);
    abort(-1);
    return 0;
}

// The error is reset so that terminateRun cannot pass on one from an earlier test. The task keeps
// a pointer to record, which must therefore live as long as the task can use it.
void SelfMeasRun::armTask(int board, AVGDATAACQ& record, FreeSamplesHandler fAcquisition,
                          CompletionCallback abnormal)
{
    BackgroundTaskRecord& task = taskOf(board);
    task.setFreeSamplesHandler(fAcquisition);
    task.finishing = processing_;
    task.finishingData = nullptr;
    task.completion = abnormal;
    task.completionData = nullptr;
    task.error = 0;
    task.handlerContext = &record;
}

// With two Meas tests on a board, the call with -1 arms the first, the next call stores its values
// and arms the second, and the third stores those, finds nothing pending, calculates and finishes.
// A board not in the run, or ended, gets 0 and no change.
int SelfMeasRun::process(int nSamplesProcessed, AVGDATAACQ& record, FreeSamplesHandler fAcquisition,
                         CompletionCallback abnormal)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", record.nBoardNo));
    const int board = record.nBoardNo;
    const auto found = boards_.find(board);
    if (found == boards_.end() || found->second.ended)
        return 0;
    BoardRun& state = found->second;
    if (!state.finalised) {
        auto& list = executor_.getTestList();
        if (nSamplesProcessed > 0)
            executor_.storeMeasuredValues(record);
        const auto next = list.findFirstPendingTest(board, Meas);
        if (!next.empty()) {
            const int result = executor_.setupnextMeasTest(list, board, *next.front(), record);
            logNonZero(qorinTraceScope, result);
            // Armed whatever the set-up returned; the caller gets that result.
            armTask(board, record, fAcquisition, abnormal);
            return result;
        }
        logNonZero(qorinTraceScope, steps_.calculate(board));
        QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "All Tests run for Board",
                       ::uni::log::intItem(" int boardno = %d,", board));
        steps_.finish(board);
        // A master is called again while other boards depend on it; this flag keeps those calls
        // from calculating and finishing twice.
        state.finalised = true;
    }
    // A master serves its other boards' releases until they are done; then it ends as well.
    if (taskOf(board).otherBoards().empty())
        endBoard(board, state);
    else if (!state.started)
        restoreConfig(board);
    return 0;
}

void SelfMeasRun::endBoard(int board, BoardRun& state)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", board));
    clearTask(taskOf(board));
    if (state.started) {
        const int stopped = InternalSetParam_i32(board, self_meas::kCmdStopAcquisition, 0, true);
        logNonZero(qorinTraceScope, stopped);
        // If the stop failed, the configuration is not written back, as the board may still be
        // acquiring. The board is marked ended all the same.
        if (stopped > 0)
            QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Unable to stop Board ",
                           ::uni::log::intItem(" int boardno = %d,", board));
        else
            restoreConfig(board);
        // Shortens the master's list. Once the last board has left it, the master's next call to
        // process finds it empty and ends the master too.
        detachFromMaster(board);
    } else {
        restoreConfig(board);
    }
    state.ended = true;
}

// Needs no detachFromMaster: start calls it before it hands out the lists of other boards.
void SelfMeasRun::endBoardNow(int board, int32_t error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", board));
    BoardRun& state = boards_[board];
    // Cleared first: the stop would end the task as a failed acquisition, and the whole run.
    clearTask(taskOf(board));
    // A start that failed half way leaves the board marked acquiring.
    logNonZero(qorinTraceScope, InternalSetParam_i32(board, self_meas::kCmdStopAcquisition, 0, true));
    steps_.abort(board, error);
    state.finalised = true;
    restoreConfig(board);
    state.ended = true;
}

// Boards outside the run count as not busy.
bool SelfMeasRun::busy(int nBoardNo) const
{
    for (const int32_t board : self_meas::expandBoards(nBoardNo)) {
        const auto found = boards_.find(board);
        if (found != boards_.end() && !found->second.ended)
            return true;
    }
    return false;
}

void SelfMeasRun::restoreConfig(int board)
{
    // A board never saved is never written.
    if (configStore_.count(board) != 0)
        popBoardConfig(configStore_, board, kPopMode);
}

// The context must be the run itself, as given to PerformDataAcq. The error of the one board that
// ended becomes the error for all open boards.
void SelfMeasRun::terminateRun(void* context, int nBoardNo)
{
    static_cast<SelfMeasRun*>(context)->abort(taskOf(nBoardNo).error);
}

void SelfMeasRun::abort(int32_t error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int error = %d,", error));
    // Stopping a board of the run ends its task again; that call finds the run ending.
    if (aborting_)
        return;
    aborting_ = true;
    // A separate pass, finished before the first stop below: otherwise stopping one board could
    // still reach the callbacks or the list of another.
    for (auto& [board, state] : boards_)
        if (!state.ended) {
            clearTask(taskOf(board));
            taskOf(board).setOtherBoards({});
        }
    for (auto& [board, state] : boards_) {
        if (state.ended)
            continue;
        // An application board was not started by the run, so its acquisition keeps going for the
        // client.
        if (state.started)
            logNonZero(qorinTraceScope, InternalSetParam_i32(board, self_meas::kCmdStopAcquisition, 0, true));
        // A board already finalised, such as a master waiting for others, keeps its results and
        // does not get the error.
        if (!state.finalised) {
            steps_.abort(board, error);
            state.finalised = true;
        }
        restoreConfig(board);
        state.ended = true;
    }
    aborting_ = false;
}
