/*
 * Turns the averages of a measured step into test results, reports them and stores them as
 * calibration offsets. ProcessBalanceResults writes value and verdict into the test case attached
 * to each storage record; the counting, reporting and storing functions then work from the shared
 * testMap(). Results must therefore be processed before storeCalibrationData runs, which reads
 * both the verdict and the measured value. A client asking for results gets either a progress
 * estimate or the result document, depending on open cases and the acquisition state.
 */
#include "qorin_api/top_level_api/hwtest/balance/balance_evaluation.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_identity.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_codes.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_result_document.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_step_setup.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <cmath>

namespace balance {

namespace {

constexpr int kAcqRunning = 3;

bool isOpen(eTestResult result)
{
    return result == eTestResult::eTR_Pending || result == eTestResult::eTR_Running;
}

// Tells whether a case may take a result from the current averages. Open, overloaded and failed
// cases may, as may codes above 10; any other result is kept. The unsigned cast makes a negative
// code count as a large one.
bool evaluated(eTestResult result)
{
    const auto code = static_cast<uint32_t>(result);
    return isOpen(result) || result == eTestResult::eTR_Overload || result == eTestResult::eTR_Failure || code > 10;
}

} // namespace

// Records without a test case or averager, and test types other than the two balance checks, are
// skipped.
int ProcessBalanceResults(AVGDATAACQ* pDataAcq)
{
    QORIN_TRACE_SCOPE(4, "void");
    if (pDataAcq == nullptr)
        return 0;
    for (auto& [name, storage] : pDataAcq->mapStorage) {
        auto* tc = static_cast<BalanceTestCase*>(storage.pTestCase);
        if (tc == nullptr || storage.averager == nullptr || !evaluated(tc->eTestResult))
            continue;
        if (tc->eTestType != kAmplifierBalance && tc->eTestType != kSensorBalance)
            continue;
        // No sample is no measurement: neither a pass nor an offset.
        if (storage.averager->count() == 0) {
            tc->eTestResult = eTestResult::eTR_HardwareError;
            continue;
        }
        const auto v = static_cast<float>(storage.averager->getAverage());
        if (tc->eTestType == kAmplifierBalance) {
            tc->fMeasValue = v;
            // The limit itself is already a failure: with a limit of 0.5, an average of -0.4
            // passes and 0.5 ends as eTR_MeasError.
            tc->eTestResult = tc->fLimit > std::fabs(v) ? eTestResult::eTR_Success : eTestResult::eTR_MeasError;
        } else if (storage.bOverload) {
            // An overloaded sensor measurement leaves fMeasValue untouched. Without overload any
            // average passes, as the sensor check has no limit.
            tc->eTestResult = eTestResult::eTR_Overload;
        } else {
            tc->fMeasValue = v;
            tc->eTestResult = eTestResult::eTR_Success;
        }
    }
    return 0;
}

// Goes by the bDone flags of channels and groups, not by the results of single cases as
// countOpenTestCases does. A channel without groups is not open.
bool boardHasOpenTests(int nBoardNo)
{
    const BalanceBoardTests* board = testMap().find(nBoardNo);
    if (board == nullptr)
        return false;
    for (const auto& [number, channel] : board->channels)
        if (!channel.bDone && std::any_of(channel.vGroups.begin(), channel.vGroups.end(),
                                          [](const BalanceTestGroup& g) { return !g.bDone; }))
            return true;
    return false;
}

void clearBalanceResults(int nBoardNo, int nChannelNo, int eTestType)
{
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, nBoardNo, 0);
    for (const int32_t board : boards) {
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, board, nChannelNo);
        BalanceSlotBlock& slots = QorinBoardMgr::instance()->getBoard(board)->getBalanceCheckSlots();
        // Channel numbers from kSlotChannels upwards have no slot and are skipped.
        for (const int32_t channel : channels)
            if (channel < kSlotChannels)
                slots.clearResult(eTestType, static_cast<size_t>(channel));
    }
}

// Fills the map with open cases per channel number; channels with none are left out. The amplifier
// check counts every open case in unfinished groups, so two such groups with two pending cases
// each give 4.
void countOpenTestCases(int nBoardNo, std::map<int, int>& out)
{
    out.clear();
    const BalanceTestMap& map = testMap();
    const auto board = map.boards.find(nBoardNo);
    if (board == map.boards.end())
        return;
    for (const auto& [number, channel] : board->second.channels) {
        if (channel.bDone)
            continue;
        int count = 0;
        for (const BalanceTestGroup& group : channel.vGroups) {
            if (map.eTestType == kAmplifierBalance) {
                if (!group.bDone)
                    count += static_cast<int>(std::count_if(group.vTestCases.begin(), group.vTestCases.end(),
                                                            [](const BalanceTestCase& tc) { return isOpen(tc.eTestResult); }));
            } else if (map.eTestType == kSensorBalance && !group.vTestCases.empty()) {
                // For the sensor check the first case stands for its group. One success settles
                // the whole channel: Pending, Success, Pending gives 0, whereas Pending, Pending
                // gives 2.
                const eTestResult first = group.vTestCases.front().eTestResult;
                if (first == eTestResult::eTR_Success) {
                    count = 0;
                    break;
                }
                if (isOpen(first))
                    ++count;
            }
        }
        if (count > 0)
            out[number] = count;
    }
}

// Takes the maximum rather than the sum: channels with 3 and 5 open cases give 5.
int maxOpenTestCount()
{
    int most = 0;
    for (const auto& [board, tests] : testMap().boards) {
        std::map<int, int> counts;
        countOpenTestCases(board, counts);
        for (const auto& [channel, count] : counts)
            most = std::max(most, count);
    }
    return most;
}

// The open count and averaging time cover the whole test map, not just the boards asked for. The
// requested boards only decide whether progress is reported and whose results are listed.
std::shared_ptr<pugi::xml_document> createBalanceCheckResultDocument(int nBoardNo, int nChannelNo, int eTestType)
{
    const int n = maxOpenTestCount();
    const int a = testMap().nAvgTimeMs;
    std::shared_ptr<pugi::xml_document> document = xpugi::newDocument();
    const char* rootName = eTestType == kAmplifierBalance ? "AmplifierOffset"
                           : eTestType == kSensorBalance  ? "SensorOffset"
                                                          : "";
    pugi::xml_node root = document->append_child(rootName);
    if (!root)
        return nullptr;
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, nBoardNo, 0);
    if (n > 0) {
        for (const int32_t board : boards) {
            int state = 0;
            // The first requested board that is acquiring is enough for a progress document. If
            // none is, or the state cannot be read, the results are written even though cases are
            // still open.
            if (InternalGetParam_i32(board, kCmdAcqState, &state) != 0 || state != kAcqRunning)
                continue;
            // With 4 open cases and 100 ms averaging, TestCount is 4 and EstDuration is 4 * 100 *
            // 3 = 1200. The product is formed unsigned because signed overflow would be undefined.
            root.append_attribute("TestCount").set_value(std::to_string(n).c_str());
            // 32-bit, as the estimate always was.
            const auto estimate = static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(a) * 3U);
            root.append_attribute("EstDuration").set_value(std::to_string(estimate).c_str());
            return document;
        }
    }
    for (const int32_t board : boards)
        appendBoardBalanceResults(root, board, nChannelNo, eTestType);
    return document;
}

int getBalanceCheckResults(int BoardNo, int ChannelNo, int eTestType, std::string& sval)
{
    QORIN_TRACE_SCOPE(4, " int BoardNo = {}, int ChannelNo = {}, int eTestType = {}, std::string sval = '{}',", BoardNo,
                      ChannelNo, eTestType, sval);
    const std::shared_ptr<pugi::xml_document> document =
        createBalanceCheckResultDocument(BoardNo, ChannelNo, eTestType);
    if (document == nullptr)
        return ERR_INTERNAL_ERROR;
    sval = xpugi::toString(document, false);
    return 0;
}

int getAmplifierBalanceCheckResults(int nBoardNo, int nChannelNo, std::string& sval)
{
    return getBalanceCheckResults(nBoardNo, nChannelNo, kAmplifierBalance, sval);
}

int getSensorBalanceCheckResults(int nBoardNo, int nChannelNo, std::string& sval)
{
    return getBalanceCheckResults(nBoardNo, nChannelNo, kSensorBalance, sval);
}

// Applies to the amplifier check only. Failed writes are logged and the remaining cases are still
// handled.
void storeCalibrationData(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, "void");
    BalanceTestMap& map = testMap();
    if (map.eTestType != kAmplifierBalance)
        return;
    const BalanceBoardTests* board = map.find(nBoardNo);
    if (board == nullptr) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_TARGET_UNKNOWN));
        QORIN_LOG_DEBUG("Unknown board encountered");
        return;
    }
    int successes = 0;
    for (const auto& [number, channel] : board->channels) {
        for (const BalanceTestGroup& group : channel.vGroups) {
            const float r = leadingNumber(group.sLabel);
            const float* dc = nullptr;
            const float* ac = nullptr;
            // Must iterate by reference, since dc and ac keep pointing into the cases after the
            // iteration that set them.
            for (const BalanceTestCase& tc : group.vTestCases) {
                const bool passed = tc.eTestResult == eTestResult::eTR_Success;
                successes += passed ? 1 : 0;
                // A case that did not pass supplies its reference value in place of the
                // measurement.
                const float* value = passed ? &tc.fMeasValue : &tc.fRefValue;
                if (tc.eCoupling == kCouplingDC)
                    dc = value;
                else if (tc.eCoupling == kCouplingAC)
                    ac = value;
                // The pointer has been set by now, so an invalid case triggers no write itself,
                // but its reference goes along with the next write of the group.
                if (tc.eTestResult == eTestResult::eTR_InvalidTest)
                    continue;
                // Called once per valid case with what the group has gathered so far. For a DC
                // case followed by an AC case, the first call has a null ac and the second passes
                // both.
                if (const int result = SetSelfCalData(group.BoardId, group.ChannelId, r, nullptr, dc, ac); result != 0) {
                    logNonZero(qorinTraceScope, result);
                    QORIN_LOG_DEBUG("Error writing new self calibration data");
                }
            }
        }
    }
    // With no passed case, neither the temperatures and date nor the write command are sent.
    if (successes == 0)
        return;
    std::string date;
    std::string time;
    GetLocalTimeDateStrings(date, time);
    // Set before the write command, so that the stored image carries the temperatures and date of
    // this run.
    logNonZero(qorinTraceScope, SetSelfCalAdminData(nBoardNo, lexicalFloatText(board->BaseTemp) + "degC",
                                                    lexicalFloatText(board->ConTemp) + "degC", date, time));
    logNonZero(qorinTraceScope, InternalSetParam_i32(nBoardNo, kCmdSelfCalWrite, 0, true));
}

} // namespace balance
