/*
 * Points the 1-Wire bridge at an analog input's line by writing the channel's select code, and
 * hands the result of that write back to the caller.
 */
#include "qorin_api/top_level_api/boards/PELTRA/tedshw_access_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/i2c/one_wire_bridge.h"

namespace teds {
namespace {
constexpr int kChannelSelect = 0xC3;
} // namespace

int32_t TEDSHWAccess_Tirvo::prepareHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    // The same clock word for every channel; the select code alone tells them apart.
    const uint32_t clk = getI2CChannel(boardno, aichnno);
    const int32_t result =
        OW_WriteRegister(boardno, kBridgeAddress, clk, kChannelSelect, OW_ChannelSelectCode(aichnno));
    QN_CMD_LOG_RESULT(result);
    return result;
}

} // namespace teds
