// The three-wire measurement's run: its start, the callbacks of its boards' background tasks,
// the end of a board with its line resistances written into the self-calibration document and
// the document's EEPROM image.
#include "qorin_api/top_level_api/hwtest/self_test/three_wire_offset_measurement.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_identity.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace three_wire {

namespace {

constexpr int kCmdSelfCalWrite = 1027;
// Measured values are converted to this unit before they are written, because the entry's text
// carries no unit of its own.
constexpr int32_t kOhm = 0x00030000;

// Both callbacks ask hasInstance() before they come here.
ThreeWireOffsetMeasurement& executor()
{
    return SelfTestAISingleton::instance()->threeWireOffsetMeasurement();
}

// Takes out what a failed write left of the channel's new element: the saved one goes back
// alone.
void removeUnfinishedLineRes(int32_t board, int32_t channel)
{
    const XmlDocumentPtr document = QorinBoardMgr::instance()->getBoard(board)->getSelfCalEepromXml();
    if (!document)
        return;
    // If the path finds no element, the node is an empty pugixml handle and removing a child from
    // it does nothing.
    pugi::xml_node element = xpugi::selectChildPath(document->document_element(), selfCalChannelPath(channel));
    element.remove_child("ThreeWireLineRes");
}

} // namespace

// The two context pointers stay unused, since the executor is found through the self-test object.
// An error from process() is logged but not returned, so the caller sees 0 for it.
int HWTestAIProcessingFunc(void*, int nSamplesProcessed, void* pDataAcq,
                           BackgroundTaskRecord::FreeSamplesHandler fAcquisition,
                           BackgroundTaskRecord::CompletionCallback fError, void*)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nSamplesProcessed = %d,", nSamplesProcessed),
                      ::uni::log::pointerItem(" void* pDataAcq = 0x%p,", pDataAcq),
                      ::uni::log::pointerItem(" void* fAcquisition = 0x%p,", reinterpret_cast<void*>(fAcquisition)));
    if (!SelfTestAISingleton::hasInstance())
        return ERR_HW_TEST;
    if (pDataAcq != nullptr)
        logNonZero(qorinTraceScope,
                   executor().process(nSamplesProcessed, *static_cast<AVGDATAACQ*>(pDataAcq), fAcquisition, fError));
    return 0;
}

// The board number is only traced; endRun gets the error alone. Without the self-test object there
// is no run left to end.
void AbnormalBackgroundTermination(void*, int nBoardNo, int error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    if (SelfTestAISingleton::hasInstance())
        executor().endRun(error);
}

// Example: channels 0 to 3 are requested. An idle board gives four pairs; a board acquiring for
// the client with only channels 1 and 3 in use gives two.
std::vector<ThreeWireOffsetMeasurement::BoardChannel> ThreeWireOffsetMeasurement::measuredPairs(int nBoardNo,
                                                                                                int nChannelNo)
{
    std::vector<BoardChannel> pairs;
    for (const int32_t board : self_meas::boardsOf(nBoardNo)) {
        // A failed save does not stop performMeasurement, so this test keeps out boards whose
        // configuration could not be put back afterwards.
        if (configStore.count(board) == 0)
            continue;
        const QorinDeviceRecord* record = deviceRecord(board);
        // A board without a device record counts as not acquiring, so all its requested channels
        // are taken.
        const bool acquiring = record != nullptr && isAcqRunning(*record);
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, board, nChannelNo);
        for (const int32_t channel : channels) {
            // The client's acquisition goes on: only the channels it reads are switched.
            const bool used = record != nullptr && channel >= 0 && channel < kAiChannelBlocks &&
                              record->m_ai_channels[static_cast<size_t>(channel)].Used == 1;
            if (!acquiring || used)
                pairs.emplace_back(board, channel);
        }
    }
    return pairs;
}

// The order matters: configurations are saved first because measuredPairs reads them, then the
// steps are listed, then the old elements are moved out for exactly those steps, and only then
// does the run start.
int ThreeWireOffsetMeasurement::performMeasurement(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    // Any unfinished step or board belongs to a run that still holds the list, the backups and
    // the saved configurations: a second run, on whatever board, would clear them under it.
    if (!allTestsFinished(TARGET_BOARD_ALL) || busy(TARGET_BOARD_ALL))
        return ERR_BOARD_ALREADY_STARTED;
    // Backups of channels that passed can still be here from the last run, because an element is
    // taken out of the backup only when it is put back.
    mapSelfCalBackup.clear();
    configStore.clear();
    if (const int saved = PushBoardConfig(configStore, nBoardNo); saved != 0) {
        logNonZero(qorinTraceScope, saved);
        QORIN_LOG_DEBUG("was not able to store away current Board-Configurations - aborting");
    }
    // A failed temperature read does not end the run either; the board's temperature texts then
    // read "False".
    if (const int measured = measure(nBoardNo); measured != 0) {
        logNonZero(qorinTraceScope, measured);
        QORIN_LOG_DEBUG("Temperature measurement failed");
    }
    prepareTestMap(testList, measuredPairs(nBoardNo, nChannelNo));
    for (const int board : self_meas::boardsOf(nBoardNo)) {
        const hwctestptrvec_t steps = testList.findBoardTests(board);
        if (steps.empty())
            continue;
        if (const auto backup = backupThreeWireLineRes(board, steps)) {
            storeSelfCalBackup(board, backup->document_element());
        } else {
            // Setting every step to a finished state makes takesPart answer false, which keeps the
            // board out of the run. The empty node stored next means that there is nothing to put
            // back.
            testList.setBoardState(board, eTR_SetupError);
            storeSelfCalBackup(board, {});
        }
    }
    return runTests(qorinTraceScope, nBoardNo, true);
}

// The result code ends in the log here, as the method has no way to return it.
void ThreeWireOffsetMeasurement::storeBoardResults(int board, int32_t)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", board));
    logNonZero(qorinTraceScope, storeResult(board));
}

void ThreeWireOffsetMeasurement::storeAbortedBoardResults(int board, int32_t error)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", board));
    // A channel usually has two steps but one saved element, so the set makes each channel be
    // restored once.
    std::set<int32_t> channels;
    for (HWChecksAITestTest* step : testList.findBoardTests(board)) {
        // Steps that already finished keep their verdict. This must precede storeDocuments,
        // because buildThreeWireCheck would mark the unfinished steps with -1 instead of the run's
        // error.
        if (step->state < eTR_Success)
            step->setState(eTR_SetupError, error);
        channels.insert(step->channel);
    }
    storeDocuments(board);
    // Nothing was written for the board: every channel gets its saved element back.
    for (const int32_t channel : channels)
        logNonZero(qorinTraceScope, restoreThreeWireLineRes(board, channel, selfCalBackupRoot(board)));
}

// The flag is ignored: the saved configuration goes back whether or not the board had steps.
void ThreeWireOffsetMeasurement::restoreBoardConfig(int board, bool)
{
    self_meas::restoreSavedConfig(configStore, board);
}

// Channels without steps in this run are skipped and keep the document in their slot. A run on
// channel 2 alone replaces slot 2 and leaves the others as they were. The slot index is the
// channel number, which storedDocument uses for reading.
void ThreeWireOffsetMeasurement::storeDocuments(int board)
{
    QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
    for (int channel = 0; channel < qorinBoard->getAiChannelCount(); ++channel) {
        const hwctestptrvec_t steps = testList.findTests(board, channel);
        if (!steps.empty())
            qorinBoard->getThreeWireOffsetSlots().set(
                static_cast<size_t>(channel),
                buildThreeWireCheck(board, channel, steps, baseBoardTempOf(board), conPanelTempOf(board)));
    }
}

int ThreeWireOffsetMeasurement::storeResult(int nBoardNo)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    int result = 0;
    for (int channel = 0; channel < board->getAiChannelCount(); ++channel) {
        const hwctestptrvec_t steps = testList.findTests(nBoardNo, channel);
        if (steps.empty())
            continue;
        // Changes the self-calibration document in memory only; the EEPROM follows after the loop,
        // so several channels cost one write.
        const int code = updatee2prom_selfcal(nBoardNo, channel, steps);
        logNonZero(qorinTraceScope, code);
        result = combineResult(result, code);
    }
    storeDocuments(nBoardNo);
    // Positive codes are errors and keep the image from being written, while zero and negative
    // codes let it through. The result documents are already stored by then, so a client can read
    // them in either case.
    if (!testList.findBoardTests(nBoardNo).empty() && result <= 0) {
        const int code = InternalSetParam_i32(nBoardNo, kCmdSelfCalWrite, 0, true);
        logNonZero(qorinTraceScope, code);
        result = combineResult(result, code);
    }
    return result;
}

// Handles one channel completely: either both new entries and the administrative data are written,
// or the saved element returns. The backup root is looked up at the time of the restore.
int ThreeWireOffsetMeasurement::updatee2prom_selfcal(int nBoardNo, int chnno, const hwctestptrvec_t& steps)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int chnno = %d,", chnno));
    const auto restore = [&] {
        logNonZero(qorinTraceScope, restoreThreeWireLineRes(nBoardNo, chnno, selfCalBackupRoot(nBoardNo)));
    };
    // A channel that did not pass is not a storage error. Returning 0 lets storeResult still write
    // the image for the board's other channels.
    if (!bothLineResistancePassed(steps)) {
        restore();
        return 0;
    }
    int result = 0;
    int written = 0;
    for (const HWChecksAITestTest* step : steps) {
        if (step->boardNo != nBoardNo || step->channel != chnno || step->testType != LineResistance)
            continue;
        // The counter moves on only for steps that get this far, so the entries are "ID0" and
        // "ID1" without gaps.
        const int code = writeLineResistanceEntry(written++, *step);
        logNonZero(qorinTraceScope, code);
        result = combineResult(result, code);
        // The failed call may already have created the element and an entry. If the second step
        // has no excitation current, "ID0" is complete and an "ID1" without content exists, so the
        // whole element is removed before the saved one returns.
        if (code > 0) {
            removeUnfinishedLineRes(nBoardNo, chnno);
            restore();
            return result;
        }
    }
    std::string date;
    std::string time;
    GetLocalTimeDateStrings(date, time);
    // Reached only after the channel's new values are in place, so a channel that got its old
    // element back does not change the date or temperatures. With several passing channels this is
    // set again for each.
    const int admin = SetSelfCalAdminData(nBoardNo, baseBoardTempOf(nBoardNo), conPanelTempOf(nBoardNo), date, time);
    logNonZero(qorinTraceScope, admin);
    return combineResult(result, admin);
}

int ThreeWireOffsetMeasurement::writeLineResistanceEntry(int k, const HWChecksAITestTest& step)
{
    // The first entry's call creates the element if it is missing, and the second finds it again
    // and appends to it.
    pugi::xml_node lineRes = getThreeWireLineResNode(step.boardNo, step.channel);
    if (!lineRes)
        return ERR_INTERNAL_ERROR;
    pugi::xml_node entry = lineRes.append_child(("ID" + std::to_string(k)).c_str());
    if (!entry)
        return ERR_INTERNAL_ERROR;
    const Scalar excitation = step.channelExcitation;
    if (!excitation.isValid() || !excitation.hasKind(kMilliampere))
        return ERR_INTERNAL_ERROR;
    // Uses the same text form as the result documents, so both show the same digits for one
    // excitation.
    xpugi::setAttribute(entry, "Excitation", milliampereText(excitation.convertTo(kMilliampere).value));
    xpugi::setAttribute(entry, "ExcitationUnit", "mA");
    char ohm[64];
    // Fixed notation with six decimals: 1.25 Ohm is written as "1.250000", and smaller differences
    // than a millionth of an Ohm are rounded away.
    std::snprintf(ohm, sizeof ohm, "%.6f", static_cast<double>(step.measured.convertTo(kOhm).value));
    xpugi::setNodeText(entry, ohm);
    return 0;
}

} // namespace three_wire
