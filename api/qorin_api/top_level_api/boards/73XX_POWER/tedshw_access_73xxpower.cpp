/*
 * Selects the 1-Wire line that leads to a power channel's TEDS memory. prepareHardware turns the
 * channel into a bridge line, and selectBridgeLine sends the matching select code and passes the
 * write's result back.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/tedshw_access_73xxpower.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/top_level_api/i2c/one_wire_bridge.h"

namespace teds {
namespace {
constexpr int kBridge = 0x30;
constexpr int kChannelSelect = 0xC3;
constexpr int kPowerBridgeLines = 4;
} // namespace

uint8_t ds2482ChannelSelectCode(int line)
{
    return static_cast<uint8_t>(((line * 16) ^ 0xF0) | line);
}

int32_t selectBridgeLine(int board, uint32_t channelClockWord, int line)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int line = {},", board, line);
    const int32_t result = OW_WriteRegister(board, kBridge, channelClockWord, kChannelSelect,
                                            ds2482ChannelSelectCode(line));
    logNonZero(qorinTraceScope, result);
    return result;
}

int32_t TEDSHWAccess_73xxpower::prepareHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    const int line = aichnno >= 0 && aichnno < kPowerBridgeLines ? aichnno : 0;
    return selectBridgeLine(boardno, getI2CChannel(boardno, aichnno), line);
}

} // namespace teds
