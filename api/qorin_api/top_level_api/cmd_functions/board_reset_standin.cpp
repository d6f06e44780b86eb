#include "qorin_api/top_level_api/cmd_functions/board_reset_standin.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/cmd_functions/acq_defaults_standin.h"
#include "qorin_api/top_level_api/cmd_functions/acq_start_stop_commands.h"
#include "qorin_api/top_level_api/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/cmd_functions/dio_led_timing_commands.h"
#include "qorin_api/units/result_merge.h"

namespace qorin::board_reset {

int stopAndCloseBusChannels(int)
{
    return 0;
}

int initGpsReceiver(int)
{
    return 0;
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
