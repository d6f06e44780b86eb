/*
 * Binds a board's sync settings into one view and derives time states from it. The view holds
 * references, so it is valid only as long as the records behind it. The port refinement takes such
 * a view and adjusts a state that the caller has already worked out.
 */
#include "qorin_api/top_level_api/update_timing/timing_sync_view.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/parameters/sync/sync_records.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"

#include <stdexcept>

namespace param_update_timing {

namespace {
constexpr uint32_t kPortStateMaster = 6;
} // namespace

SyncView syncOf(int board_no)
{
    const BOARD_ACQUISITION_SYNC_IN_PROP* in = GetBoardSyncSettings(board_no);
    if (in == nullptr)
        throw std::runtime_error("board without device record");
    return {*in, *GetSyncOutConnector(board_no, SyncOutBNC), *GetSyncOutConnector(board_no, SyncOutAUX),
            *GetSyncOutConnector(board_no, SyncOutRJ45)};
}

bool sourceIsExternal(uint32_t source)
{
    return source >= kSyncInGps && source <= kSyncInPps;
}

bool emitsTime(uint32_t mode)
{
    return mode >= 1 && mode <= kOutModePtp && mode != kOutModeAcqClk;
}

void refineByPtpPort(int board_no, const SyncView& sync, uint32_t portRegister, int32_t* state)
{
    // An external source that is not at state 1 keeps its state, while a free-running board goes
    // on whatever its state was.
    if (simulationActive || !anyPtpOut(sync) || (*state != 1 && sourceIsExternal(sync.in.mode)))
        return;
    // A register value of 0x06000000 gives 6 and so state 1; 0x08000000 gives 8 and so state 2.
    const uint32_t port = (BoardRegisterRead(board_no, kTimingBar, portRegister) >> 24) & 0xF;
    *state = port == kPortStateMaster ? 1 : 2;
}

} // namespace param_update_timing
