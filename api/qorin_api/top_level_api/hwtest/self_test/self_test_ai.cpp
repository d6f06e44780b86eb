/*
 * Starts the two AI checks and connects them to the common run. Both entry points go through
 * performCheck, which saves the configurations, reads the temperatures, builds the test list and
 * hands over to runTests. The run then comes back through the overrides and static callbacks here,
 * which process samples, store results and restore boards. runKind_, set once per check, decides
 * which callback and which result store are used, so it has to stay unchanged until the run has
 * ended.
 */
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace self_test_ai {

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

// The steps depend on each other: the list builder takes only boards found in configStore, and it
// widens limits by the temperatures just read. Saving and reading therefore have to come before
// building.
template <class Scope>
int SelfTestAI::performCheck(Scope& qorinTraceScope, RunKind kind, int nBoardNo, int nChannelNo, int testType)
{
    // Any unfinished test belongs to a run that still holds the list and the saved
    // configurations: a second run, on whatever board, would clear them under it.
    if (!allTestsFinished(TARGET_BOARD_ALL))
        return ERR_BOARD_ALREADY_STARTED;
    configStore.clear();
    // Only a positive code aborts. The store is emptied again on that path, so that no partly
    // saved set of boards is left for a later restore.
    if (const int saved = PushBoardConfig(configStore, nBoardNo); saved > 0) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(saved));
        QORIN_LOG_DEBUG("was not able to store away current Board-Configurations - aborting");
        configStore.clear();
        return saved;
    }
    runKind_ = kind;
    // A failed temperature reading is logged but does not stop the check; the list builder works
    // with the replacement texts stored for the missing values.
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
    return runTests(qorinTraceScope, nBoardNo, true);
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

// Static because the background task takes a plain function pointer; the executor is fetched
// through the singleton, and pDataAcq has to point to an AVGDATAACQ, as the cast can't check it.
int SelfTestAI::HWTestAIProcessingFunc(void*, int nSamplesProcessed, void* pDataAcq, FreeSamplesHandler fAcquisition,
                                       CompletionCallback abnormal, void*)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nSamplesProcessed = %d,", nSamplesProcessed),
                      ::uni::log::pointerItem(" void* pDataAcq = 0x%p,", pDataAcq),
                      ::uni::log::pointerItem(" void* fAcquisition = 0x%p,", reinterpret_cast<void*>(fAcquisition)));
    SelfTestAI& self = self_test_ai::executor();
    if (pDataAcq == nullptr)
        return ERR_INTERNAL_ERROR;
    return self.process(nSamplesProcessed, *static_cast<AVGDATAACQ*>(pDataAcq), fAcquisition, abnormal);
}

// Differs from the hardware check's callback in its answer: the result of process is not passed
// on, so every call with a record returns 0.
int SelfTestAI::HWTestAIRangeProcessingFunc(void*, int nSamplesProcessed, void* pDataAcq,
                                            FreeSamplesHandler fAcquisition, CompletionCallback abnormal,
                                            void* pDataProc)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nSamplesProcessed = %d,", nSamplesProcessed),
                      ::uni::log::pointerItem(" void* pDataAcq = 0x%p,", pDataAcq),
                      ::uni::log::pointerItem(" void* pDataProc = 0x%p,", pDataProc),
                      ::uni::log::pointerItem(" void* fAcquisition = 0x%p,", reinterpret_cast<void*>(fAcquisition)));
    SelfTestAI& self = self_test_ai::executor();
    if (pDataAcq == nullptr)
        return ERR_INTERNAL_ERROR;
    self.process(nSamplesProcessed, *static_cast<AVGDATAACQ*>(pDataAcq), fAcquisition, abnormal);
    return 0;
}

SelfTestAI::FinishingFunction SelfTestAI::processingFunction() const
{
    return runKind_ == RunKind::HardwareCheck ? &HWTestAIProcessingFunc : &HWTestAIRangeProcessingFunc;
}

// The range store uses its error for unfinished tests, so the completion code -1 becomes 0 there,
// while another code such as 7 goes through unchanged. The hardware check store receives -1 as it
// is.
void SelfTestAI::storeBoardResults(int board, int32_t error)
{
    if (runKind_ == RunKind::HardwareCheck)
        storeHWCheckResults(board, error);
    else
        storeHWCheckRangeResults(board, error == -1 ? 0 : error);
}

// The flag is ignored: the saved configuration is handed back whether or not the board had tests.
void SelfTestAI::restoreBoardConfig(int board, bool)
{
    self_meas::restoreSavedConfig(configStore, board);
}

// The board number is only traced. The error ends the run as a whole, for its other boards too.
void SelfTestAI::AbnormalBackgroundTermination(void*, int nBoardNo, int error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    QORIN_LOG_DEBUG("Abnormal Termination called");
    self_test_ai::executor().endRun(error);
}
