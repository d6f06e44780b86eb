/*
 * Switches a CAN channel's bus termination by running a command-line tool on the GPIO line that
 * belongs to the channel. The wanted state comes from the board's device record.
 */
#include "qorin_api/top_level_api/boards/PELTRA/param_update_can_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <string>
#include <vector>

namespace param_update_can {

int Tirvo86XX::updateTermination(int board, int channel)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", board, channel);
    const QorinDeviceRecord& record = board_plugins::recordOf(board);
    // Checked before the simulation test, so a wrong channel is an error on simulated boards too.
    if (channel < 0 || channel >= static_cast<int>(kLines.size()))
        return ERR_INTERNAL_ERROR;
    if (simulationActive.load())
        return 0;
    const GpioLine& gpio = kLines[static_cast<size_t>(channel)];
    // Active low: "0" switches the termination on.
    const bool on = record.m_canfd_channels[static_cast<size_t>(channel)].termination == 1;
    // Channel 0 with termination on runs "/usr/bin/gpioset 7 15=0"; off gives "15=1".
    const std::vector<std::string> argv = {kGpioset, std::to_string(gpio.chip),
                                           std::to_string(gpio.line) + (on ? "=0" : "=1")};
    return runner_->run(argv).succeeded() ? 0 : static_cast<int>(ERR_INTERNAL_ERROR);
}

} // namespace param_update_can
