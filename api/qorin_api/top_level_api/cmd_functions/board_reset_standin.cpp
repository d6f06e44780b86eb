/*
 * Resets a board in a fixed order, folding the result of each step into one answer and carrying on
 * after a failure. The bus and GPS steps are reached through two process-wide atomic pointers,
 * because their code lies above this layer; the other steps are called directly.
 */
#include "qorin_api/top_level_api/cmd_functions/board_reset_standin.h"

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

std::atomic<ResetStep> installedBusStop {nullptr};
std::atomic<ResetStep> installedGpsInit {nullptr};

int runStep(const std::atomic<ResetStep>& step, int nBoardNo)
{
    // The local copy keeps the tested pointer and the called one the same, even if another thread
    // installs a step in between.
    const ResetStep run = step.load(std::memory_order_acquire);
    return run != nullptr ? run(nBoardNo) : 0;
}

} // namespace

void setBusResetSteps(ResetStep stopAndCloseBusChannels, ResetStep initGpsReceiver)
{
    installedBusStop.store(stopAndCloseBusChannels, std::memory_order_release);
    installedGpsInit.store(initGpsReceiver, std::memory_order_release);
}

int stopAndCloseBusChannels(int nBoardNo)
{
    return runStep(installedBusStop, nBoardNo);
}

int initGpsReceiver(int nBoardNo)
{
    return runStep(installedGpsInit, nBoardNo);
}

} // namespace qorin::board_reset

namespace board_reset_steps {

constexpr int kDiscretClearCommand = 81;
constexpr int kAllChannels = 100000;

// Every channel back to its default mode: the digital outputs cleared, the role defaults.
int logicalReset(int nBoardNo)
{
    int result = CmdDiscretStateClear(nBoardNo, kDiscretClearCommand, kAllChannels, true);
    result = combineResult(result, SetDefaultAcqCtrl(nBoardNo));
    // Looks at these two steps only, so an earlier error from the acquisition stop or the bus
    // channels does not matter. A negative result is a warning and still counts as success.
    if (result <= 0)
        qorin::cmd::recordOf(nBoardNo)->m_config_valid = 1;
    return result;
}

} // namespace board_reset_steps

int ResetBoard(int nBoardNo, bool full)
{
    QorinDeviceRecord* record = qorin::cmd::recordOf(nBoardNo);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    int result = 0;
    if (isAcqRunning(*record))
        result = combineResult(result, CmdStopAcq(nBoardNo));
    result = combineResult(result, qorin::board_reset::stopAndCloseBusChannels(nBoardNo));
    result = combineResult(result, board_reset_steps::logicalReset(nBoardNo));
    result = combineResult(result, qorin::board_reset::initGpsReceiver(nBoardNo));
    if (full)
        result = combineResult(result, ResetAcqPropDefaults(nBoardNo));
    return result;
}
