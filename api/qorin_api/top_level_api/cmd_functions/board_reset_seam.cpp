/*
 * Sends a board reset to the installed function, or runs a built-in sequence while there is none.
 * The atomic pointers are shared by the whole process; release stores paired with acquire loads
 * make what was prepared before an installation visible to the thread that calls through the
 * pointer.
 */
#include "qorin_api/top_level_api/cmd_functions/board_reset_seam.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/acq/acq_defaults.h"
#include "qorin_api/top_level_api/cmd_functions/acq_start_stop_commands.h"
#include "qorin_api/top_level_api/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/cmd_functions/dio_led_timing_commands.h"
#include "qorin_api/units/result_merge.h"

#include <atomic>

namespace qorin::board_reset {
namespace {

std::atomic<ResetBoardFunction> installedReset {nullptr};
std::atomic<ResetStep> installedBusStop {nullptr};
std::atomic<ResetStep> installedGpsInit {nullptr};

int runStep(const std::atomic<ResetStep>& step, int nBoardNo)
{
    // Loaded once, so that an installation on another thread cannot change the pointer between the
    // null test and the call.
    const ResetStep run = step.load(std::memory_order_acquire);
    return run != nullptr ? run(nBoardNo) : 0;
}

constexpr int kDiscretClearCommand = 81;
constexpr int kAllChannels = 100000;

// A failing step does not end the sequence; its result is folded in and the next step still runs.
int standInReset(int nBoardNo, bool acqDefaults)
{
    QorinDeviceRecord* record = qorin::cmd::recordOf(nBoardNo);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    int result = 0;
    if (isAcqRunning(*record))
        result = combineResult(result, CmdStopAcq(nBoardNo));
    result = combineResult(result, runStep(installedBusStop, nBoardNo));
    // Folded apart from result, so that an error from stopping the acquisition or the bus does not
    // keep the configuration from being marked valid. Zero and warnings, which are negative, pass
    // the test below.
    int logical = CmdDiscretStateClear(nBoardNo, kDiscretClearCommand, kAllChannels, true);
    logical = combineResult(logical, SetDefaultAcqCtrl(nBoardNo));
    if (logical <= 0)
        record->m_config_valid = 1;
    result = combineResult(result, logical);
    result = combineResult(result, runStep(installedGpsInit, nBoardNo));
    if (acqDefaults)
        result = combineResult(result, ResetAcqPropDefaults(nBoardNo));
    return result;
}

} // namespace

void setResetBoard(ResetBoardFunction reset)
{
    installedReset.store(reset, std::memory_order_release);
}

int resetBoard(int nBoardNo, bool bClearOutADCByPass)
{
    const ResetBoardFunction reset = installedReset.load(std::memory_order_acquire);
    return reset != nullptr ? reset(nBoardNo, bClearOutADCByPass) : standInReset(nBoardNo, bClearOutADCByPass);
}

void setBusResetSteps(ResetStep stopAndCloseBusChannels, ResetStep initGpsReceiver)
{
    installedBusStop.store(stopAndCloseBusChannels, std::memory_order_release);
    installedGpsInit.store(initGpsReceiver, std::memory_order_release);
}

} // namespace qorin::board_reset
