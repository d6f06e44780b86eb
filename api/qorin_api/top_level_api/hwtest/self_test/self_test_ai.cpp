#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/background/background_avg.h"
#include "qorin_api/top_level_api/background/background_task.h"
#include "qorin_api/top_level_api/background/perform_data_acq.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/param_text/target_parse.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace self_test_ai {

using self_meas::kCmdStartAcquisition;
using self_meas::kCmdStopAcquisition;
constexpr uint8_t kPopMode = kPopRestoreBlocks | kPopUpdateAll;

std::vector<int32_t> boardsOf(int nBoardNo)
{
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, nBoardNo, 0);
    return boards;
}

SelfTestAI& executor()
{
    return SelfTestAISingleton::instance()->selfTestAI();
}

} // namespace self_test_ai

using namespace self_test_ai;

int SelfTestAI::SetupImplicitAcqProps(hwctestvec_t& testvec, int boardno)
{
    return SelfMeasExecutor<HWChecksAITestTest>::SetupImplicitAcqProps(testvec, boardno);
}

template <class Scope>
int SelfTestAI::performCheck(Scope& qorinTraceScope, RunKind kind, int nBoardNo, int nChannelNo, int testType)
{
    // Any unfinished test belongs to a run that still holds the list and the saved
    // configurations: a second run, on whatever board, would clear them under it.
    if (!allTestsFinished(TARGET_BOARD_ALL))
        return ERR_BOARD_ALREADY_STARTED;
    configStore.clear();
    if (const int saved = PushBoardConfig(configStore, nBoardNo); saved > 0) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(saved));
        QORIN_LOG_DEBUG("was not able to store away current Board-Configurations - aborting");
        configStore.clear();
        return saved;
    }
    runKind_ = kind;
    run_.clear();
    if (const int read = getBoardTemperatures(nBoardNo); read != 0) {
        logNonZero(qorinTraceScope, read);
        QORIN_LOG_DEBUG("GetBoardTemperatures failed");
    }
    const int built = kind == RunKind::HardwareCheck ? prepareTestMap(testList, nBoardNo, nChannelNo, testType)
                                                     : prepareTestMapForRange(testList, nBoardNo, nChannelNo, testType);
    if (built != 0) {
        logNonZero(qorinTraceScope, built);
        QORIN_LOG_DEBUG("generation of Test-Tree for System failed");
        return built;
    }
    const std::vector<int32_t> boards = boardsOf(nBoardNo);
    for (const int board : boards)
        if (testList.findBoardTests(board).empty()) {
            restoreConfig(board);
            storeResults(board, -1);
        } else {
            run_[board] = {};
        }

    std::vector<int> idle;
    std::vector<int> application;
    splitBoardsByAcqState(boards, idle, application);
    setupAcquisition(testList, idle, true);
    setupAvgAdminAppBoards(testList, application);
    // Every board with tests gets its set-up call, also one whose set-up failed throughout: its
    // call judges what is left and gives its configuration back.
    const auto processing = kind == RunKind::HardwareCheck ? &HWTestAIProcessingFunc : &HWTestAIRangeProcessingFunc;
    for (const auto& [board, state] : run_) {
        AVGDATAACQ& record = GetAvgAcqAdminData(board);
        record.mapChannels.clear();
        record.mapStorage.clear();
        record.bAPIBoard = std::find(idle.begin(), idle.end(), board) != idle.end();
        logNonZero(qorinTraceScope,
                   processing(nullptr, -1, &record, &BackgroundAvgAcq_v2, &AbnormalBackgroundTermination, nullptr));
    }

    // Only boards whose task the set-up armed acquire; a board done already is not started.
    std::vector<int> armed;
    for (const int board : idle) {
        const auto state = run_.find(board);
        if (state == run_.end() || state->second.ended)
            continue;
        const int started = InternalSetParam_i32(board, kCmdStartAcquisition, 0, true);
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
    const Scalar estimate = getEstimatedDuration(nBoardNo).convertTo(self_meas::kMilliseconds);
    const auto estimateMs = std::chrono::milliseconds(static_cast<int64_t>(std::max(0.0F, estimate.value)));
    PerformDataAcq(master, {&SelfTestAI::terminateRun, this, absoluteDataAcqLimit(estimateMs)});
    InternalSetParam_i32(master, kCmdStopAcquisition, 0, true);
    for (const int board : boards)
        for (HWChecksAITestTest* test : testList.findPendingTests(board))
            test->setState(eTR_SetupError, -1);
    endRun(-1);
    return 0;
}

int SelfTestAI::performHWCheckAI(int nBoardNo, int nChannelNo, int testType)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    return performCheck(qorinTraceScope, RunKind::HardwareCheck, nBoardNo, nChannelNo, testType);
}

int SelfTestAI::performHWCheckRangeAI(int nBoardNo, int nChannelNo, int testType)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    return performCheck(qorinTraceScope, RunKind::RangeCheck, nBoardNo, nChannelNo, testType);
}

void SelfTestAI::endBoardNow(int board, int32_t error)
{
    BoardRun& state = run_[board];
    // Cleared first: the stop would end the task as a failed acquisition, and the whole run.
    clearTaskCallbacks(backgroundTaskOf(board));
    // A start that failed half way leaves the board marked acquiring.
    logNonZero(qorinTraceScope, InternalSetParam_i32(board, kCmdStopAcquisition, 0, true));
    storeResults(board, error);
    state.finalised = true;
    restoreConfig(board);
    state.ended = true;
}

int SelfTestAI::HWTestAIProcessingFunc(void*, int nSamplesProcessed, void* pDataAcq, FreeSamplesHandler fAcquisition,
                                       CompletionCallback abnormal, void*)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nSamplesProcessed = %d,", nSamplesProcessed),
                      ::uni::log::pointerItem(" void* pDataAcq = 0x%p,", pDataAcq),
                      ::uni::log::pointerItem(" void* fAcquisition = 0x%p,", reinterpret_cast<void*>(fAcquisition)));
    SelfTestAI& self = executor();
    if (pDataAcq == nullptr)
        return ERR_INTERNAL_ERROR;
    return self.process(nSamplesProcessed, *static_cast<AVGDATAACQ*>(pDataAcq), fAcquisition, abnormal);
}

int SelfTestAI::HWTestAIRangeProcessingFunc(void*, int nSamplesProcessed, void* pDataAcq,
                                            FreeSamplesHandler fAcquisition, CompletionCallback abnormal,
                                            void* pDataProc)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nSamplesProcessed = %d,", nSamplesProcessed),
                      ::uni::log::pointerItem(" void* pDataAcq = 0x%p,", pDataAcq),
                      ::uni::log::pointerItem(" void* pDataProc = 0x%p,", pDataProc),
                      ::uni::log::pointerItem(" void* fAcquisition = 0x%p,", reinterpret_cast<void*>(fAcquisition)));
    SelfTestAI& self = executor();
    if (pDataAcq == nullptr)
        return ERR_INTERNAL_ERROR;
    self.process(nSamplesProcessed, *static_cast<AVGDATAACQ*>(pDataAcq), fAcquisition, abnormal);
    return 0;
}

int SelfTestAI::process(int nSamplesProcessed, AVGDATAACQ& record, FreeSamplesHandler fAcquisition,
                        CompletionCallback abnormal)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", record.nBoardNo));
    const int board = record.nBoardNo;
    BoardRun& state = run_[board];
    if (state.ended)
        return 0;
    if (!state.finalised) {
        if (nSamplesProcessed > 0)
            storeMeasuredValues(record);
        const auto next = testList.findFirstPendingTest(board, Meas);
        if (!next.empty()) {
            const int result = setupnextMeasTest(testList, board, *next.front(), record);
            logNonZero(qorinTraceScope, result);
            BackgroundTaskRecord& task = backgroundTaskOf(board);
            task.setFreeSamplesHandler(fAcquisition);
            task.finishing = runKind_ == RunKind::HardwareCheck ? &HWTestAIProcessingFunc : &HWTestAIRangeProcessingFunc;
            task.finishingData = nullptr;
            task.completion = abnormal;
            task.completionData = nullptr;
            task.error = 0;
            task.handlerContext = &record;
            return result;
        }
        logNonZero(qorinTraceScope, performcalctests(board));
        QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "All Tests run for Board",
                       ::uni::log::intItem(" int boardno = %d,", board));
        storeResults(board, -1);
        state.finalised = true;
    }
    // A master serves its slaves' releases until they are done; then it ends as well.
    if (backgroundTaskOf(board).otherBoards().empty())
        endBoard(board, state);
    else if (!state.started)
        restoreConfig(board);
    return 0;
}

void SelfTestAI::endBoard(int board, BoardRun& state)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", board));
    clearTaskCallbacks(backgroundTaskOf(board));
    if (state.started) {
        const int stopped = InternalSetParam_i32(board, kCmdStopAcquisition, 0, true);
        logNonZero(qorinTraceScope, stopped);
        if (stopped > 0)
            QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Unable to stop Board ",
                           ::uni::log::intItem(" int boardno = %d,", board));
        else
            restoreConfig(board);
        detachFromDrainingBoard(board);
    } else {
        restoreConfig(board);
    }
    state.ended = true;
}

void SelfTestAI::storeResults(int board, int32_t error)
{
    if (runKind_ == RunKind::HardwareCheck)
        storeHWCheckResults(board, error);
    else
        storeHWCheckRangeResults(board, error == -1 ? 0 : error);
}

void SelfTestAI::restoreConfig(int board)
{
    // Given back once: the entry goes with it. A board never saved is never written.
    if (configStore.count(board) != 0)
        popBoardConfig(configStore, board, kPopMode);
}

void SelfTestAI::AbnormalBackgroundTermination(void*, int nBoardNo, int error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    QORIN_LOG_DEBUG("Abnormal Termination called");
    executor().endRun(error);
}

void SelfTestAI::terminateRun(void* context, int nBoardNo)
{
    static_cast<SelfTestAI*>(context)->endRun(backgroundTaskOf(nBoardNo).error);
}

void SelfTestAI::endRun(int error)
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
            logNonZero(qorinTraceScope, InternalSetParam_i32(board, kCmdStopAcquisition, 0, true));
        if (!state.finalised) {
            storeResults(board, error);
            state.finalised = true;
        }
        restoreConfig(board);
        state.ended = true;
    }
    endingRun_ = false;
}
