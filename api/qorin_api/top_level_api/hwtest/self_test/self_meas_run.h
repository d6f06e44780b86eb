#pragma once

// The course of a self-measurement run once its test list is built, shared by the executors
// that run one test list on their boards' own acquisition: boards that take no part (by default
// those without tests) are given back at once; the others are set up, armed with their first test case and started; the run ends
// inside the starting call (master and slaves driven by PerformDataAcq) or, when a board of it
// acquires for the client, in the client's releases of scans. Each board of a run moves once
// through armed, finalised (computed tests, results stored) and ended (task cleared,
// acquisition stopped where the run started it, configuration given back); an abnormal end of
// any board ends every board of the run. Only under the global API mutex.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/top_level_api/services/background/background_avg.h"
#include "qorin_api/top_level_api/services/background/background_task.h"
#include "qorin_api/top_level_api/services/background/perform_data_acq.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_executor.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

template <class T>
class SelfMeasRun : public SelfMeasExecutor<T> {
public:
    using typename SelfMeasExecutor<T>::hwctestvec_t;
    using FreeSamplesHandler = BackgroundTaskRecord::FreeSamplesHandler;
    using CompletionCallback = BackgroundTaskRecord::CompletionCallback;
    using FinishingFunction = BackgroundTaskRecord::FinishingFunction;

    // One pass of a board's processing function: -1 sets up the first test case, 1 hands the
    // averages of a finished one over first. The set-up's result, else 0.
    int process(int nSamplesProcessed, AVGDATAACQ& record, FreeSamplesHandler fAcquisition, CompletionCallback abnormal);
    // Ends every board of the run not ended yet: stopped where the run started it, results
    // stored with `error` for what is unfinished, configuration given back.
    void endRun(int error);
    // A new run of the boards, none set up or started yet.
    void beginRun(const std::vector<int>& boards);
    // A board of the number (or of TARGET_BOARD_ALL) is in the run and not ended yet: its tests
    // may all be judged while its task still serves the run.
    bool busy(int nBoardNo) const;

protected:
    // The averages of a finished test case to its tests.
    virtual void handOverMeasuredValues(AVGDATAACQ& record) = 0;
    virtual int calcTests(int board) = 0;
    // The board's documents; tests still unfinished end in eTR_SetupError with `error`.
    virtual void storeBoardResults(int board, int32_t error) = 0;
    // The documents of a board whose run ended early; an executor that calibrates at a board's
    // completion calibrates nothing here.
    virtual void storeAbortedBoardResults(int board, int32_t error) { storeBoardResults(board, error); }
    // The board takes part in the run; one that does not is given back at once.
    virtual bool takesPart(int board) { return !this->getTestList().findBoardTests(board).empty(); }
    // Gives the board its saved configuration back, once. hadTests: the board took part.
    virtual void restoreBoardConfig(int board, bool hadTests) = 0;
    virtual FinishingFunction processingFunction() const = 0;
    virtual CompletionCallback abnormalFunction() const = 0;
    // The first argument and the user data the callbacks get.
    virtual void* callbackContext() = 0;

    // After the list is built: see the header. Always 0.
    template <class Scope>
    int runTests(Scope& qorinTraceScope, int nBoardNo, bool resetBoards);

private:
    struct BoardRun {
        bool started = false;   // the run runs the board's acquisition
        bool finalised = false; // its tests are judged and its documents stored
        bool ended = false;     // its task is cleared and its configuration given back
    };

    void endBoard(int board, BoardRun& state);
    // Ends a board whose start failed: stopped, its unfinished tests with `error`.
    void endBoardNow(int board, int32_t error);
    static void terminateRun(void* context, int nBoardNo);

    std::map<int, BoardRun> run_;
    bool endingRun_ = false;
};

template <class T>
template <class Scope>
int SelfMeasRun<T>::runTests(Scope& qorinTraceScope, int nBoardNo, bool resetBoards)
{
    hwctestvec_t& list = this->getTestList();
    run_.clear();
    const std::vector<int32_t> boards = self_meas::boardsOf(nBoardNo);
    std::vector<int> joined;
    for (const int board : boards)
        if (takesPart(board)) {
            joined.push_back(board);
        } else {
            restoreBoardConfig(board, false);
            storeBoardResults(board, -1);
        }
    beginRun(joined);

    std::vector<int> idle;
    std::vector<int> application;
    splitBoardsByAcqState(joined, idle, application);
    logNonZero(qorinTraceScope, this->setupAcquisition(list, idle, resetBoards));
    this->setupAvgAdminAppBoards(list, application);
    // Every board with tests gets its set-up call, also one whose set-up failed throughout: its
    // call judges what is left and gives its configuration back.
    for (const auto& [board, state] : run_) {
        AVGDATAACQ& record = GetAvgAcqAdminData(board);
        record.mapChannels.clear();
        record.mapStorage.clear();
        record.bAPIBoard = std::find(idle.begin(), idle.end(), board) != idle.end();
        logNonZero(qorinTraceScope, processingFunction()(callbackContext(), -1, &record, &BackgroundAvgAcq_v2,
                                                         abnormalFunction(), callbackContext()));
    }

    // Only boards whose task the set-up armed acquire; a board done already is not started.
    std::vector<int> armed;
    for (const int board : idle) {
        const auto state = run_.find(board);
        if (state == run_.end() || state->second.ended)
            continue;
        const int started = InternalSetParam_i32(board, self_meas::kCmdStartAcquisition, 0, true);
        logNonZero(qorinTraceScope, started);
        if (started > 0) {
            QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Unable to start Board ",
                           ::uni::log::intItem(" int nBoardNo = %d,", board));
            endBoardNow(board, started);
            continue;
        }
        state->second.started = true;
        armed.push_back(board);
    }

    for (const int board : application) {
        const auto state = run_.find(board);
        if (state != run_.end() && !state->second.ended) {
            backgroundTaskOf(board).setOtherBoards(armed);
            return 0;
        }
    }
    if (armed.empty()) {
        endRun(-1);
        return 0;
    }
    const int master = armed.front();
    backgroundTaskOf(master).setOtherBoards(std::vector<int>(armed.begin() + 1, armed.end()));
    const Scalar estimate = this->getEstimatedDuration(nBoardNo).convertTo(self_meas::kMilliseconds);
    const auto estimateMs = std::chrono::milliseconds(static_cast<int64_t>(std::max(0.0F, estimate.value)));
    PerformDataAcq(master, {&SelfMeasRun::terminateRun, this, absoluteDataAcqLimit(estimateMs)});
    InternalSetParam_i32(master, self_meas::kCmdStopAcquisition, 0, true);
    for (const int board : boards)
        for (T* test : list.findPendingTests(board))
            test->setState(eTR_SetupError, -1);
    endRun(-1);
    return 0;
}

template <class T>
int SelfMeasRun<T>::process(int nSamplesProcessed, AVGDATAACQ& record, FreeSamplesHandler fAcquisition,
                            CompletionCallback abnormal)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", record.nBoardNo));
    hwctestvec_t& list = this->getTestList();
    const int board = record.nBoardNo;
    BoardRun& state = run_[board];
    if (state.ended)
        return 0;
    if (!state.finalised) {
        if (nSamplesProcessed > 0)
            handOverMeasuredValues(record);
        const auto next = list.findFirstPendingTest(board, Meas);
        if (!next.empty()) {
            const int result = this->setupnextMeasTest(list, board, *next.front(), record);
            logNonZero(qorinTraceScope, result);
            BackgroundTaskRecord& task = backgroundTaskOf(board);
            task.setFreeSamplesHandler(fAcquisition);
            task.finishing = processingFunction();
            task.finishingData = callbackContext();
            task.completion = abnormal;
            task.completionData = callbackContext();
            task.error = 0;
            task.handlerContext = &record;
            return result;
        }
        logNonZero(qorinTraceScope, calcTests(board));
        QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "All Tests run for Board",
                       ::uni::log::intItem(" int boardno = %d,", board));
        storeBoardResults(board, -1);
        state.finalised = true;
    }
    // A master serves its slaves' releases until they are done; then it ends as well.
    if (backgroundTaskOf(board).otherBoards().empty())
        endBoard(board, state);
    else if (!state.started)
        restoreBoardConfig(board, true);
    return 0;
}

template <class T>
void SelfMeasRun<T>::endBoard(int board, BoardRun& state)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", board));
    clearTaskCallbacks(backgroundTaskOf(board));
    if (state.started) {
        QORIN_LOG_DEBUG("No other boards relying on {} - Will stop it.", board);
        const int stopped = InternalSetParam_i32(board, self_meas::kCmdStopAcquisition, 0, true);
        logNonZero(qorinTraceScope, stopped);
        if (stopped > 0)
            QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Unable to stop Board ",
                           ::uni::log::intItem(" int boardno = %d,", board));
        else
            restoreBoardConfig(board, true);
        detachFromDrainingBoard(board);
    } else {
        restoreBoardConfig(board, true);
    }
    state.ended = true;
}

template <class T>
void SelfMeasRun<T>::endBoardNow(int board, int32_t error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int board = %d,", board));
    BoardRun& state = run_[board];
    // Cleared first: the stop would end the task as a failed acquisition, and the whole run.
    clearTaskCallbacks(backgroundTaskOf(board));
    // A start that failed half way leaves the board marked acquiring.
    logNonZero(qorinTraceScope, InternalSetParam_i32(board, self_meas::kCmdStopAcquisition, 0, true));
    storeAbortedBoardResults(board, error);
    state.finalised = true;
    restoreBoardConfig(board, true);
    state.ended = true;
}

template <class T>
void SelfMeasRun<T>::beginRun(const std::vector<int>& boards)
{
    run_.clear();
    for (const int board : boards)
        run_[board] = {};
}

template <class T>
bool SelfMeasRun<T>::busy(int nBoardNo) const
{
    for (const int32_t board : self_meas::boardsOf(nBoardNo)) {
        const auto found = run_.find(board);
        if (found != run_.end() && !found->second.ended)
            return true;
    }
    return false;
}

template <class T>
void SelfMeasRun<T>::terminateRun(void* context, int nBoardNo)
{
    static_cast<SelfMeasRun*>(context)->endRun(backgroundTaskOf(nBoardNo).error);
}

template <class T>
void SelfMeasRun<T>::endRun(int error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int error = %d,", error));
    // Stopping a board of the run ends its task again; that call finds the run ending.
    if (endingRun_)
        return;
    endingRun_ = true;
    for (auto& [board, state] : run_)
        if (!state.ended) {
            clearTaskCallbacks(backgroundTaskOf(board));
            backgroundTaskOf(board).setOtherBoards({});
        }
    for (auto& [board, state] : run_) {
        if (state.ended)
            continue;
        if (state.started)
            logNonZero(qorinTraceScope, InternalSetParam_i32(board, self_meas::kCmdStopAcquisition, 0, true));
        if (!state.finalised) {
            storeAbortedBoardResults(board, error);
            state.finalised = true;
        }
        restoreBoardConfig(board, true);
        state.ended = true;
    }
    endingRun_ = false;
}
