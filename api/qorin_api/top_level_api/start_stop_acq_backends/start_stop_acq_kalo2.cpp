#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_kalo2.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_updaters.h"
#include "qorin_api/units/configurable_sleep.h"

#include <climits>
#include <cmath>

namespace qorin {
namespace {

using namespace start_stop;

// "SET" also drops the start bit.
constexpr uint32_t kKalo2ForcedClear = kStartBit | kForcedBit;
constexpr int kKalo2IdlePolls = 20;

// Ten sample periods and 10 ms before the start route goes high. A rate that is not positive
// and finite leaves the 10 ms; the wait is capped so that its integer stays defined.
int startRouteWaitMs(float sampleRate)
{
    if (!(sampleRate > 0.0F) || !std::isfinite(sampleRate))
        return 10;
    const float periods = 10000.0F / sampleRate;
    constexpr float kLongest = static_cast<float>(INT_MAX - 128);
    return periods < kLongest ? static_cast<int>(periods) + 10 : static_cast<int>(kLongest);
}

} // namespace

int StartStopAcqKalo2::startAcquisition(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const StartHead head = beginStart(board_no);
    if (head.finished)
        return head.result;
    const AcqStoredSettings& acq = storedSettings(board_no);
    if (isLowOrHigh(acq.SigRoute[kSigRouteAcqSync].Source)) {
        if (const int result = switchRouteHigh(board_no, kSigRouteAcqSync, 0); result != 0)
            return result;
    }
    if (isLowOrHigh(acq.SigRoute[kSigRouteAcqStart].Source)) {
        configurableSleep(static_cast<uint32_t>(startRouteWaitMs(storedSampleRate(board_no))));
        if (const int result = switchRouteHigh(board_no, kSigRouteAcqStart, 8); result != 0)
            return result;
    }
    return head.result;
}

int StartStopAcqKalo2::stopAcquisition(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    if (const auto answer = checkBoard(board_no))
        return *answer;
    if (!prepareStop(board_no))
        return ERR_INTERNAL_ERROR;
    const int e = readState(board_no);
    if (e == kStateSynced)
        forceRunning(board_no, kKalo2ForcedClear);
    if (e != kStateRunning)
        QORIN_LOG_WARNING("Trying to Stop, but not yet started!");
    clearStartBit(board_no);
    const AcqStoredSettings& acq = storedSettings(board_no);
    if (isLowOrHigh(acq.SigRoute[kSigRouteAcqSync].Source))
        restoreRoute(board_no, kAcqSyncRouteId);
    if (isLowOrHigh(acq.SigRoute[kSigRouteAcqStart].Source))
        restoreRoute(board_no, kAcqStartRouteId);
    return finishStop(board_no, kKalo2IdlePolls);
}

int StartStopAcqKalo2::getAcqState(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    return readHardwareState(board_no);
}

} // namespace qorin
