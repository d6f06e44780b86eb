/*
 * Turns one blueprint test and the pending tests that can run beside it into a prepared
 * measurement. setupnextMeasTest picks at most one test per channel, has their settings written
 * and the channels updated, then fills the shared acquisition record with an averager and sample
 * counts for each channel. Failures are marked on the test concerned, so the others carry on, and
 * the tests still pending at the end become running. After the averaging, storeMeasuredValues
 * walks the record, finds the running test of each channel and gives it its value.
 */
#pragma once

// The executor's set-up of one test case: the case's steps, their settings and channel
// updates, their references and the averaging windows of their channels. Included only by
// self_meas_executor.cpp, which instantiates the template.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_executor.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace self_meas {

// Channel 3 gives "AI3". The same text finds the channel's scan descriptor entries and keys both
// maps of the acquisition record. It carries no board number, so one record can only hold the
// channels of one board.
inline std::string channelName(int32_t channel)
{
    return "AI" + std::to_string(channel);
}

} // namespace self_meas

// The order of the steps matters: the buffer fill is read after the settings are written, so scans
// taken before or during the change fall into the pre-run and stay out of the average. A blueprint
// that is no measurement leaves the group empty, and the steps then run over no tests.
template <class T>
int SelfMeasExecutor<T>::setupnextMeasTest(hwctestvec_t& testvec, int boardno, testtype_t checkblueprint,
                                           AVGDATAACQ& DataAcq)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", boardno),
                      ::uni::log::RecordItem {" testtype_t checkblueprint = {...},"},
                      ::uni::log::RecordItem {" AVGDATAACQ DataAcq = {...},"});
    hwctestptrvec_t tcvec;
    if (checkblueprint.isMeasurement())
        for (T* test : testvec.findPendingTests(boardno)) {
            // Two tests of one channel may need different settings, so they can't share a test
            // case. With AI0, AI0 and AI1 pending, all matching the blueprint, the first AI0 and
            // AI1 join and the second AI0 stays pending for a later call.
            const bool channelTaken = std::any_of(tcvec.begin(), tcvec.end(),
                                                  [test](const T* joined) { return joined->channel == test->channel; });
            if (!channelTaken && test->testType == checkblueprint.testType && checkblueprint.isCompatibleWith(*test))
                tcvec.push_back(test);
        }
    setupHWforTestcases(tcvec);
    const int dynamic = RetrieveDynamicTestcaseData(tcvec);
    logNonZero(qorinTraceScope, dynamic);
    int result = combineResult(0, dynamic);
    const int admin = SetupAvgAcqAdminData(testvec, DataAcq.bAPIBoard, tcvec, DataAcq);
    logNonZero(qorinTraceScope, admin);
    result = combineResult(result, admin);
    // Tests that failed in a step above are no longer pending and keep their error state. The rest
    // get the state that storeMeasuredValues looks for.
    for (T* test : tcvec)
        if (test->isPending())
            test->setState(eTR_Running, -1);
    return result;
}

// Works in two passes: the settings of all tests are written first, the channel updates follow. A
// test whose settings fail gets eTR_SetupError and is not queued, so no update is sent on its
// account, and the loop goes on with the next test.
template <class T>
void SelfMeasExecutor<T>::setupHWforTestcases(hwctestptrvec_t& tcvec)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" HWChecksAITestList::hwctestptrvec_t tcvec = {...},"});
    std::vector<std::pair<T*, hwupdateneeded_tag>> written;
    for (T* test : tcvec) {
        hwupdateneeded_tag flags;
        // The implicit settings go first, so that the test's own settings, written after them,
        // have the last word where both touch the same target. Both calls add to one set of flags.
        int result = ExecuteRules(test->boardNo, test->channel, test->implicitSettings, flags);
        if (result == 0)
            result = ExecuteRules(test->boardNo, test->channel, test->settings, flags);
        if (result != 0) {
            logNonZero(qorinTraceScope, result);
            test->setState(eTR_SetupError, result);
            continue;
        }
        written.emplace_back(test, flags);
    }
    for (const auto& [test, flags] : written) {
        if (test->state != eTR_Pending)
            continue;
        if (const int result = UpdateHWSettings(test->boardNo, test->channel, flags); result != 0) {
            logNonZero(qorinTraceScope, result);
            test->setState(eTR_SetupError, result);
        }
    }
}

template <class T>
int SelfMeasExecutor<T>::UpdateHWSettings(int boardno, int chnno, const hwupdateneeded_tag& hwupdateneeded)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", boardno),
                      ::uni::log::intItem(" int chnno = %d,", chnno),
                      ::uni::log::RecordItem {" hwupdateneeded_tag hwupdateneeded = {...},"});
    // Positive codes count as errors and are handed back; negative ones are logged and then
    // treated as success. A result of -5 therefore becomes 0, while 5 stays 5.
    const auto send = [&](int code, int value) {
        const int result = InternalSetParam_i32(boardno, code, value, true);
        logNonZero(qorinTraceScope, result);
        return result > 0 ? result : 0;
    };
    // The ARef update goes out before the AI update, and an error in it leaves the AI update
    // unsent.
    if (hwupdateneeded.updateARef)
        if (const int result = send(self_meas::kCmdUpdateParamARef, 0); result != 0)
            return result;
    if (hwupdateneeded.updateAI)
        return send(self_meas::kCmdUpdateParamAi, chnno);
    return 0;
}

// Passes over the tests twice: first each channel gets its storage and scan layout, then the
// number of values to skip and to average. A problem with one channel is merged into the result
// without ending the loop.
template <class T>
int SelfMeasExecutor<T>::SetupAvgAcqAdminData(hwctestvec_t& testvec, bool bAPIBoard, hwctestptrvec_t& tstvec,
                                              AVGDATAACQ& pAvgDataAcq)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" hwctestptrvec_t tstvec = {...},"},
                      (::uni::log::CStringItem {" bool bAPIBoard = %s,", " bool bAPIBoard = %s,",
                                                bAPIBoard ? "true" : "false"}),
                      ::uni::log::pointerItem(" AvgDataAcq_tag pAvgDataAcq = 0x%p,,", &pAvgDataAcq));
    pAvgDataAcq.bAPIBoard = bAPIBoard;
    pAvgDataAcq.mapChannels.clear();
    int result = 0;
    for (T* test : tstvec) {
        const std::string name = self_meas::channelName(test->channel);
        // A new averager for each test case keeps samples of an earlier case out of this average.
        pAvgDataAcq.mapStorage[name] = {test->boardNo, test->channel, std::make_shared<Int64RawSampleAverager>(),
                                        false, nullptr};
        // The blank entry is made before the descriptor check, so a channel that turns out to be
        // unavailable still has an entry, without scan layout, when the second pass looks it up.
        AvgChannelAcq& channel = pAvgDataAcq.mapChannels[name] = AvgChannelAcq {};
        const QorinBoard* board = QorinBoardMgr::instance()->getBoard(test->boardNo);
        const std::vector<ScanDescriptorData>& entries = board->findScanDescriptorEntry(0, name);
        if (entries.empty() ||
            !std::all_of(entries.begin(), entries.end(), [](const ScanDescriptorData& e) { return e.isValid(); })) {
            logNonZero(qorinTraceScope, WARNING_CHANNEL_NOT_AVAILABLE);
            test->setState(eTR_SetupError, -1);
            result = combineResult(result, WARNING_CHANNEL_NOT_AVAILABLE);
            continue;
        }
        // Rounds the scan size up to a multiple of 4 bytes: 6 becomes 8, and 8 stays 8.
        const auto scanSize = static_cast<int32_t>((board->getScanDescriptorSize(0) + 3U) & ~3U);
        channel.assign(test->channel, scanSize, entries);
    }
    for (T* test : tstvec) {
        AvgChannelAcq& channel = pAvgDataAcq.mapChannels[self_meas::channelName(test->channel)];
        int available = 0;
        const int query = InternalGetParam_i32(test->boardNo, self_meas::kCmdBufferAvailNoSample, &available);
        logNonZero(qorinTraceScope, query);
        result = combineResult(result, query);
        const auto block = testvec.blockMap.find(test->boardNo);
        // Without the fill level or the board's block geometry no targets can be computed, so the
        // channel is left without them. A negative query result is only merged, and a state at or
        // beyond eTR_Success is not overwritten.
        if (query > 0 || block == testvec.blockMap.end()) {
            if (test->state < eTR_Success)
                test->setState(eTR_SetupError, -1);
            continue;
        }
        // The counters count values: each scan holds the channel's entries once.
        const auto entries = static_cast<uint64_t>(std::max<size_t>(channel.vEntries.size(), 1));
        const int32_t pre = self_meas::preRunScans(available, block->second.blockSize, test->preTime,
                                                   block->second.sampleRate);
        const int32_t meas = self_meas::measScans(test->measTime, block->second.sampleRate);
        // Negative scan counts are raised to 0 first, as the cast would wrap them into huge
        // unsigned targets. A pre-run of 2700 scans on a channel with 2 entries gives a target of
        // 5400 values.
        channel.nPreRunTarget = static_cast<uint64_t>(std::max(pre, 0)) * entries;
        channel.nMeasTarget = static_cast<uint64_t>(std::max(meas, 0)) * entries;
        channel.nPreRunDone = 0;
        channel.nMeasDone = 0;
    }
    return result;
}

template <class T>
int SelfMeasExecutor<T>::storeMeasuredValues(AVGDATAACQ& pDataAcq)
{
    hwctestvec_t& list = getTestList();
    for (auto& [name, storage] : pDataAcq.mapStorage) {
        const int b = storage.nBoardNo;
        const int c = storage.nChannelNo;
        const auto tests = list.findTests(b, c);
        const auto running =
            std::find_if(tests.begin(), tests.end(), [](const T* t) { return t->state == eTR_Running; });
        // A channel whose test failed during set-up has no running test, so its storage is passed
        // over.
        if (running == tests.end())
            continue;
        T& measuredTest = **running;
        const std::optional<Scalar> average = self_meas::channelAverage(storage);
        // No average means there is nothing to judge, so the test ends with a hardware error
        // instead of a value.
        if (!average) {
            measuredTest.setState(eTR_HardwareError, ERR_BUFFER_NO_AVAIL_DATA);
            continue;
        }
        const Scalar value = *average;
        measuredTest.setMeasuredValue(value);
        // The value also serves as the zero of a gain test still to come on the same channel with
        // an equal checkpoint. The kind of the checkpoint is compared before its value, and only
        // the first match in list order takes the zero; further matches wait for a later
        // measurement.
        for (T& test : list.tests)
            if (test.state == eTR_Pending && test.boardNo == b && test.channel == c && test.operation == Meas &&
                test.testType == Gain && test.checkpoint.hasKind(measuredTest.checkpoint.unit) &&
                test.checkpoint == measuredTest.checkpoint) {
                test.setZero(value);
                break;
            }
    }
    return 0;
}
