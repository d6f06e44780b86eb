// The self-adjustment's run: its start, its step list, the callbacks of its boards' background
// tasks, its computed steps and the end of a board.
#include "qorin_api/top_level_api/hwtest/self_test/self_justage_ai.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/hardware_check_xml.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <vector>

namespace self_justage {

namespace {

constexpr int kCmdSelfCalWrite = 1027;

SelfJustageAI& executor()
{
    return SelfTestAISingleton::instance()->selfJustageAI();
}

} // namespace

int HWTestAIProcessingFunc(void*, int nSamplesProcessed, void* pDataAcq,
                           BackgroundTaskRecord::FreeSamplesHandler fAcquisition,
                           BackgroundTaskRecord::CompletionCallback fError, void*)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nSamplesProcessed = %d,", nSamplesProcessed),
                      ::uni::log::pointerItem(" void* pDataAcq = 0x%p,", pDataAcq),
                      ::uni::log::pointerItem(" void* fAcquisition = 0x%p,", reinterpret_cast<void*>(fAcquisition)));
    SelfJustageAI& self = executor();
    if (pDataAcq != nullptr)
        logNonZero(qorinTraceScope,
                   self.process(nSamplesProcessed, *static_cast<AVGDATAACQ*>(pDataAcq), fAcquisition, fError));
    return 0;
}

void AbnormalBackgroundTermination(void*, int nBoardNo, int error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    executor().endRun(error);
}

int SelfJustageAI::SetupImplicitAcqProps(hwctestvec_t& testvec, int boardno)
{
    return SelfMeasExecutor<HWChecksAITestTest>::SetupImplicitAcqProps(testvec, boardno);
}

int SelfJustageAI::performSelfJustageAI(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    // Any unfinished step belongs to a run that still holds the list and the saved
    // configurations: a second run, on whatever board, would clear them under it.
    if (!allTestsFinished(TARGET_BOARD_ALL) || !boardsAcqIdle(nBoardNo))
        return ERR_BOARD_ALREADY_STARTED;
    configStore.clear();
    if (const int saved = PushBoardConfig(configStore, nBoardNo); saved != 0) {
        logNonZero(qorinTraceScope, saved);
        QORIN_LOG_DEBUG("was not able to store away current Board-Configurations - aborting");
        configStore.clear();
        return saved;
    }
    prepareTestMap(testList, nBoardNo, nChannelNo);
    return runTests(qorinTraceScope, nBoardNo, true);
}

int SelfJustageAI::prepareTestMap(SelfJustageAITestList& list, int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    list.clear();
    for (const int board : self_meas::boardsOf(nBoardNo)) {
        if (configStore.count(board) == 0)
            continue;
        const pugi::xml_document* document = QorinBoardMgr::instance()->getBoard(board)->getPropertyDoc();
        if (document == nullptr)
            continue;
        int version = 0;
        const pugi::xml_node description = findGainSelfJustageTest(document->document_element(), &version);
        if (!description)
            continue;
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, board, nChannelNo);
        for (const int32_t channel : channels)
            list.readTests(board, channel, description, version, {});
    }
    return 0;
}

int SelfJustageAI::performcalctests(int boardno)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", boardno));
    const bool lowVoltage = QorinBoardMgr::instance()->getBoard(boardno)->getBoardType() == TAT_5138_LV;
    int result = 0;
    for (;;) {
        const auto calc = testList.findFirstPendingTest(boardno, Calc);
        if (calc.empty())
            return result;
        HWChecksAITestTest& step = *calc.front();
        hwctestptrvec_t measured;
        for (HWChecksAITestTest* test : testList.findTests(step.boardNo, step.channel))
            if (test->operation == Meas)
                measured.push_back(test);
        result = lowVoltage ? calcGainErrorForRange(step, measured) : ERR_INTERNAL_ERROR;
        if (result != 0) {
            logNonZero(qorinTraceScope, result);
            step.setState(eTR_SetupError, -1);
        }
        if (step.state == eTR_Pending) // an evaluation that leaves it pending would loop for ever
            step.setState(eTR_Failure, -1);
    }
}

int SelfJustageAI::storeResult(int nBoardNo)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    int result = 0;
    for (int channel = 0; channel < board->getAiChannelCount(); ++channel) {
        const hwctestptrvec_t steps = testList.findTests(nBoardNo, channel);
        if (!steps.empty()) {
            const int code = updatee2prom_selfcal(nBoardNo, channel, steps);
            logNonZero(qorinTraceScope, code);
            result = combineResult(result, code);
        }
        board->getSelfAdjustSlots().set(static_cast<size_t>(channel), buildSelfJustageCheck(nBoardNo, channel, steps));
    }
    if (!testList.findBoardTests(nBoardNo).empty() && result <= 0) {
        const int code = InternalSetParam_i32(nBoardNo, kCmdSelfCalWrite, 0, true);
        logNonZero(qorinTraceScope, code);
        result = combineResult(result, code);
    }
    return result;
}

void SelfJustageAI::storeBoardResults(int board, int32_t)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", board));
    logNonZero(qorinTraceScope, storeResult(board));
}

void SelfJustageAI::storeAbortedBoardResults(int board, int32_t error)
{
    for (HWChecksAITestTest* step : testList.findBoardTests(board))
        if (step->state < eTR_Success)
            step->setState(eTR_SetupError, error);
    QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
    for (int channel = 0; channel < qorinBoard->getAiChannelCount(); ++channel)
        qorinBoard->getSelfAdjustSlots().set(static_cast<size_t>(channel),
                                            buildSelfJustageCheck(board, channel, testList.findTests(board, channel)));
}

void SelfJustageAI::restoreBoardConfig(int board, bool)
{
    self_meas::restoreSavedConfig(configStore, board);
}

} // namespace self_justage
