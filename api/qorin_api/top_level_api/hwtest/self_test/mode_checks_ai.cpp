/*
 * Starts an AI mode check run and connects it to the boards' background tasks. A start is refused
 * while any board has a task armed; otherwise the boards' configurations are saved, temperatures
 * read, the test list built and the run started. The static callbacks receive the executor as an
 * untyped pointer and pass measured data to process and a broken-off acquisition to endRun. Each
 * saved configuration is given back at most once, and each executor class keeps its results in its
 * own table of the board.
 */
#include "qorin_api/top_level_api/hwtest/self_test/mode_checks_ai.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/background/background_task.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int ModeChecksAI::performModeChecks(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    if (isModeCheckBusy()) {
        QORIN_LOG_DEBUG("Tried to start a Mode-Check, while one is in progress");
        return ERR_DAQ_ALREADY_STARTED;
    }
    // These maps are filled with emplace, which keeps an existing entry. Without clearing them,
    // values from the previous run would be used again for the same board or channel.
    temperatures.clear();
    excitationTexts.clear();
    adjustedRanges.clear();
    excludedUnits.clear();
    configStore.clear();
    // Only positive codes stop the run. With a negative code it goes on, and prepareTestMap passes
    // over the boards that have no entry in configStore.
    if (const int saved = PushBoardConfig(configStore, nBoardNo); saved > 0) {
        logNonZero(qorinTraceScope, saved);
        QORIN_LOG_DEBUG("was not able to store away current Board-Configurations - aborting");
        configStore.clear();
        return saved;
    }
    // Not a reason to stop: failed readings leave placeholder texts in the map, which the limit
    // check and the result documents can work with.
    if (const int read = getBoardTemperatures(nBoardNo); read != 0) {
        logNonZero(qorinTraceScope, read);
        QORIN_LOG_DEBUG("GetBoardTemperatures failed");
    }
    // Must follow the saving and the temperature reading, because it takes only boards found in
    // configStore and widens limits according to the stored temperatures.
    prepareTestMap(testList, nBoardNo, nChannelNo);
    return runTests(qorinTraceScope, nBoardNo, false);
}

// Looks at every board number from 0 up to the first invalid one, not just at the requested
// boards: a task on board 3 also blocks a run on board 0.
bool ModeChecksAI::isModeCheckBusy() const
{
    // Any armed task belongs to a self-measurement that shares the boards' tasks with this one.
    for (int n = 0; QorinBoardMgr::instance()->isValidBoard(n); ++n)
        if (backgroundTaskOf(n).freeSamplesHandler() != nullptr)
            return true;
    return false;
}

void ModeChecksAI::restoreBoardConfig(int board, bool)
{
    // Given back once: the entry goes with it. A board never saved is never written.
    if (configStore.count(board) != 0) {
        PopBoardConfigHWTests(configStore, board, true);
        configStore.erase(board);
    }
}

int ModeChecksAI::ModeChecksProcessingFunc(void* executor, int nSamplesProcessed, void* pDataAcq,
                                           FreeSamplesHandler fAcquisition, CompletionCallback abnormal, void*)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nSamplesProcessed = %d,", nSamplesProcessed),
                      ::uni::log::pointerItem(" void* pDataAcq = 0x%p,", pDataAcq),
                      ::uni::log::pointerItem(" void* fAcquisition = 0x%p,", reinterpret_cast<void*>(fAcquisition)));
    if (executor == nullptr)
        return ERR_HW_TEST;
    if (pDataAcq == nullptr)
        return ERR_INTERNAL_ERROR;
    // The pointer is the one callbackContext handed out, a ModeChecksAI pointer also for the
    // derived measurements, so this cast restores the type it had.
    static_cast<ModeChecksAI*>(executor)->process(nSamplesProcessed, *static_cast<AVGDATAACQ*>(pDataAcq), fAcquisition,
                                                  abnormal);
    return 0;
}

void ModeChecksAI::AbnormalBackgroundTermination(void* executor, int nBoardNo, int error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    if (executor != nullptr)
        static_cast<ModeChecksAI*>(executor)->endRun(error);
}

// Being virtual, this choice keeps the three executors from overwriting each other's documents,
// although they share the code that stores and reads them.
ChannelSlotTable& ModeChecksAI::getResultTable(QorinBoard& board) const
{
    return board.getModeCheckSlotsA();
}

ChannelSlotTable& CompletionVoltageMeasurement::getResultTable(QorinBoard& board) const
{
    return board.getModeCheckSlotsB();
}

ChannelSlotTable& LineResistanceMeasurement::getResultTable(QorinBoard& board) const
{
    return board.getModeCheckSlotsC();
}
