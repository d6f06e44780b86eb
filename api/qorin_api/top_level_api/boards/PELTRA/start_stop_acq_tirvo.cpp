/*
 * Starts and stops a board by way of its sync and start routes. Starting goes through beginStart,
 * raises the sync route and, after a pause, the start route, each only where the settings call for
 * it. Stopping clears a start bit that is still set, restores the routes and leaves the rest to
 * prepareStop and finishStop. The class keeps no state of its own: the stored settings and the
 * board's registers decide.
 */
#include "qorin_api/top_level_api/boards/PELTRA/start_stop_acq_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_updaters.h"
#include "qorin_api/units/configurable_sleep.h"

namespace qorin {
namespace {

using namespace start_stop;

// "SET" keeps the start bit.
constexpr uint32_t kTirvoForcedClear = kForcedBit;
constexpr int kTirvoIdlePolls = 99;
// In timing mode a route fed from this source is left as it is at the start.
constexpr uint32_t kSourcePps = 23;

bool isMaster(const AcqStoredSettings& acq)
{
    return acq.AcqProp.OperationMode == static_cast<uint32_t>(OperationModeMaster);
}

bool withoutExtTrigger(const AcqStoredSettings& acq)
{
    return acq.AcqProp.ExtTrigger == static_cast<uint32_t>(ExternalTriggerFalse);
}

} // namespace

int StartStopAcqTirvo::startAcquisition(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const StartHead head = beginStart(board_no);
    if (head.finished)
        return head.result;
    const AcqStoredSettings& acq = storedSettings(board_no);
    // A master raises sync even when it waits for an external trigger, but its start route then
    // stays untouched; in timing mode the route's source alone decides.
    const bool syncHigh = isInTimingMode(board_no) ? acq.SigRoute[kSigRouteAcqSync].Source != kSourcePps
                                                   : isMaster(acq) || withoutExtTrigger(acq);
    if (syncHigh) {
        if (const int result = switchRouteHigh(board_no, kSigRouteAcqSync, 0); result != 0)
            return result;
    }
    configurableSleep(50);
    const bool startHigh = isInTimingMode(board_no) ? acq.SigRoute[kSigRouteAcqStart].Source != kSourcePps
                                                    : withoutExtTrigger(acq);
    if (startHigh) {
        if (const int result = switchRouteHigh(board_no, kSigRouteAcqStart, 8); result != 0)
            return result;
    }
    return head.result;
}

int StartStopAcqTirvo::stopAcquisition(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    if (const auto answer = checkBoard(board_no))
        return *answer;
    // Read once: after forceRunning e still holds the state found on entry, and the warning below
    // goes by that.
    const int e = readState(board_no);
    if (e == kStateSynced && (BoardRegisterRead(board_no, 1, kAcqCtrlRegister) & kStartBit) != 0)
        forceRunning(board_no, kTirvoForcedClear);
    if ((BoardRegisterRead(board_no, 1, kAcqCtrlRegister) & kStartBit) != 0) {
        if (e != kStateRunning)
            QORIN_LOG_WARNING("Trying to Stop, but not yet started!");
        clearStartBit(board_no);
    }
    const AcqStoredSettings& acq = storedSettings(board_no);
    if (isMaster(acq) || (!isInTimingMode(board_no) && withoutExtTrigger(acq)))
        restoreRoute(board_no, kAcqSyncRouteId);
    if (withoutExtTrigger(acq))
        restoreRoute(board_no, kAcqStartRouteId);
    // The routes are dealt with by now, so a refusal here leaves them restored and skips
    // finishStop.
    if (!prepareStop(board_no))
        return ERR_INTERNAL_ERROR;
    return finishStop(board_no, kTirvoIdlePolls);
}

int StartStopAcqTirvo::getAcqState(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    return readHardwareState(board_no);
}

} // namespace qorin
