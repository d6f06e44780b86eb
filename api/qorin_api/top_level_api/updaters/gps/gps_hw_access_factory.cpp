#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_uart.h"

namespace gps {

std::shared_ptr<IfGPSHWAccess> createGPSHWAccess(int board, int channel)
{
    // A board made outside the board manager has no channel properties to name a receiver.
    if (!QorinBoardMgr::hasInstance())
        return nullptr;
    const auto code = static_cast<int32_t>(getReceiverType(board, channel));
    switch (code) {
    case 1: return std::make_shared<GPSHWAccess_Navsync>(code);
    case 2:
    case 3: return std::make_shared<GPSHWAccess_Topcon>(code);
    case 4: return std::make_shared<GPSHWAccess_NV08C>(code);
    case 5:
    case 6: return std::make_shared<GPSHWAccess_OEM719>(code);
    case 7: return std::make_shared<GPSHWAccess_LIV3F>(code);
    default: return nullptr;
    }
}

} // namespace gps
