#include "qorin_api/top_level_api/i2c/i2c_spi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <bit>

namespace i2c_spi_detail {

constexpr uint32_t kChannelClockBar = 1;
constexpr uint32_t kChannelClockRegister = 0x50;
constexpr uint32_t kChannelBits = 0x0FFF0000;
constexpr uint32_t kSwitchBusy = 0x80000000;
constexpr int32_t kSwitchPollingBoardType = 0x020D7324;
constexpr int32_t kWordRefused = 12121212;
constexpr int32_t kSwitchBusyTimeout = 23232323;
constexpr int kWriteTries = 5;

bool pollsChannelSwitch(int nBoardNo)
{
    return nBoardNo >= 0 && nBoardNo < kDeviceTableSize &&
           deviceTable().records[nBoardNo].m_board_type == kSwitchPollingBoardType;
}

} // namespace i2c_spi_detail

uint32_t I2C_ChannelBit(uint32_t channel)
{
    return channel <= 7 ? 0x00010000u << channel : 0;
}

int32_t I2C_SetChnClkSource(int nBoardNo, uint32_t ClkSource)
{
    using namespace i2c_spi_detail;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int ClkSource = {},", nBoardNo, static_cast<int32_t>(ClkSource));
    QORIN_LOG_FUNC_CALL();

    if ((ClkSource & ~kChannelBits) != 0 || std::popcount(ClkSource) != 1) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(kWordRefused));
        return kWordRefused;
    }
    bool written = false;
    for (int attempt = 0; attempt < kWriteTries && !written; ++attempt) {
        written = BoardRegisterWrite(nBoardNo, kChannelClockBar, kChannelClockRegister, ClkSource);
        if (!written)
            configurableSleep(5);
    }
    if (!written) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_SET_VALUE));
        return ERR_SET_VALUE;
    }
    if (!pollsChannelSwitch(nBoardNo))
        return ERR_NONE;

    const int start = uni::steadyMs();
    for (;;) {
        configurableSleep(1);
        if ((BoardRegisterRead(nBoardNo, kChannelClockBar, kChannelClockRegister) & kSwitchBusy) == 0)
            return ERR_NONE;
        if (simulationActive)
            return ERR_NONE;
        if (uni::steadyMs() - start >= 100)
            break;
    }
    QORIN_LOG_ERROR("{}", LookupErrorConstantText(kSwitchBusyTimeout));
    return kSwitchBusyTimeout;
}
