#pragma once

// The course of one run of a self-measurement executor over its boards, shared by the
// executors: the set-up call that arms each board's background task, the start of the boards
// the run acquires on, the master that drains the others inside the starting call, or the
// client's board whose releases of scans drive the run in the background, and each board's end
// exactly once: its results stored once, its acquisition stopped where the run started it, its
// configuration given back once. An abnormal end finishes every board of the run. Only under
// the global API mutex.

#include "qorin_api/low_level_api/board/board_extras.h"
#include "qorin_api/top_level_api/background/avg_data_acq.h"
#include "qorin_api/top_level_api/board_config/saved_configs.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_executor.h"

#include <cstdint>
#include <map>
#include <vector>

class SelfMeasRun {
public:
    using FreeSamplesHandler = BackgroundTaskRecord::FreeSamplesHandler;
    using CompletionCallback = BackgroundTaskRecord::CompletionCallback;
    using ProcessingFunction = BackgroundTaskRecord::FinishingFunction;

    // What the executor does at the end of each board of its run.
    class Steps {
    public:
        // The board's computed steps, once its measured ones are done; the result is logged.
        virtual int calculate(int board) = 0;
        // The board's steps are done: its results, calibration data and documents.
        virtual void finish(int board) = 0;
        // The board's run ended early: its unfinished steps end with the error, its documents
        // are stored, nothing is calibrated.
        virtual void abort(int board, int32_t error) = 0;

    protected:
        ~Steps() = default;
    };

    // `abnormal` is the executor's error callback; it and the processing functions reach the
    // executor through the self-test object.
    SelfMeasRun(SelfMeasExecutor<HWChecksAITestTest>& executor, Steps& steps, _mBoardConfig& configStore,
                CompletionCallback abnormal)
        : executor_(executor), steps_(steps), configStore_(configStore), abnormal_(abnormal)
    {
    }

    // A new run without boards; the processing function of its kind.
    void clear(ProcessingFunction processing)
    {
        boards_.clear();
        processing_ = processing;
    }
    // The board has steps to measure in this run.
    void join(int board) { boards_[board] = {}; }
    // The board has none: its configuration given back, its results stored.
    void endWithoutSteps(int board);

    // Sets up the acquisition of the boards, arms every board of the run and starts those of
    // `idle` that were armed. With a board of `application` (acquiring for the client) in the
    // run, the run goes on in the background on the client's releases; else the first armed
    // board drains the others here, for at most the absolute limit of the run's estimated
    // duration. Always 0.
    int start(const std::vector<int>& idle, const std::vector<int>& application);
    // The processing function's work on the board of the record: the averages handed over, the
    // next test case set up, or the board finished and, once it drains nobody, ended.
    int process(int nSamplesProcessed, AVGDATAACQ& record, FreeSamplesHandler fAcquisition,
                CompletionCallback abnormal);
    // Ends every board of the run not ended yet: stopped where the run started it, its results
    // stored with `error` for what is unfinished, its configuration given back.
    void abort(int32_t error);

    // A board of the number (or of TARGET_BOARD_ALL) is in the run and not ended yet: its steps
    // may all be judged while its task still serves the run.
    bool busy(int nBoardNo) const;

    // Gives a saved configuration back, once: the entry goes with it.
    void restoreConfig(int board);

private:
    // One board of the run.
    struct BoardRun {
        bool started = false;   // the run acquires on the board
        bool finalised = false; // its steps are judged and its results stored
        bool ended = false;     // its task is cleared and its configuration given back
    };

    void armTask(int board, AVGDATAACQ& record, FreeSamplesHandler fAcquisition, CompletionCallback abnormal);
    // The board's end once it drains nobody: task cleared, acquisition stopped where the run
    // started it, configuration given back.
    void endBoard(int board, BoardRun& state);
    // Ends a board whose start failed: stopped, its unfinished steps with `error`.
    void endBoardNow(int board, int32_t error);
    static void terminateRun(void* context, int nBoardNo);

    SelfMeasExecutor<HWChecksAITestTest>& executor_;
    Steps& steps_;
    _mBoardConfig& configStore_;
    CompletionCallback abnormal_;
    ProcessingFunction processing_ = nullptr;
    std::map<int, BoardRun> boards_;
    bool aborting_ = false;
};
