/*
 * Selects the I2C channel of a board's master, moves register values over it, and switches
 * multiplexers through the board's I2C access object. Register reads and writes build their
 * transfers from Steps inside runAttempts. The reads pass a channel word and select it in each
 * attempt; the writes rely on an earlier I2C_SetChnClkSource. The multiplexer functions take the
 * other route, and getBoardI2CAccess finds the object they use.
 */
#include "qorin_api/top_level_api/i2c/i2c_spi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/i2c_bus_lock.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <bit>
#include <mutex>

namespace i2c_spi_detail {

constexpr uint32_t kChannelClockBar = 1;
constexpr uint32_t kChannelClockRegister = 0x50;
// Bits 16 to 27, one per selectable channel; a selection word has exactly one of them set.
constexpr uint32_t kChannelBits = 0x0FFF0000;
// Read back from the register the channel word was written to; set while the switch is still under
// way.
constexpr uint32_t kSwitchBusy = 0x80000000;
constexpr int32_t kSwitchPollingBoardType = 0x020D7324;
constexpr int32_t kWordRefused = 12121212;
constexpr int32_t kSwitchBusyTimeout = 23232323;
constexpr int kWriteTries = 5;

// The index is tested first because the records are read without a check; a number outside the
// table counts as not polling.
bool pollsChannelSwitch(int nBoardNo)
{
    return nBoardNo >= 0 && nBoardNo < kDeviceTableSize &&
           deviceTable().records[nBoardNo].m_board_type == kSwitchPollingBoardType;
}

} // namespace i2c_spi_detail

// Channel 2 gives 0x00040000. The 0 for a channel above 7 is a word that I2C_SetChnClkSource
// refuses, so a bad channel number surfaces there.
uint32_t I2C_ChannelBit(uint32_t channel)
{
    return channel <= 7 ? 0x00010000u << channel : 0;
}

int32_t I2C_SetChnClkSource(int nBoardNo, uint32_t ClkSource)
{
    using namespace i2c_spi_detail;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int ClkSource = {},", nBoardNo, static_cast<int32_t>(ClkSource));
    QORIN_LOG_FUNC_CALL();

    // Refuses 0 (no bit), 0x00030000 (two bits) and 0x00010001 (a bit outside the range);
    // 0x04000000, bit 26, passes.
    if ((ClkSource & ~kChannelBits) != 0 || std::popcount(ClkSource) != 1) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(kWordRefused));
        return kWordRefused;
    }
    // The selection is the bus's state: a raw select export of another thread changes it too.
    std::unique_lock<std::recursive_mutex> bus;
    // Outside the table the lock stays empty. The mutex has to be recursive: a selection inside
    // runAttempts comes from a thread that already holds it through BusHold. The lock lasts until
    // the return, so it covers the busy polling as well.
    if (isDeviceTableIndex(nBoardNo))
        bus = std::unique_lock(i2cBusLock(nBoardNo));
    bool written = false;
    // Pauses after each refused write, the fifth included, before the error is answered.
    for (int attempt = 0; attempt < kWriteTries && !written; ++attempt) {
        written = BoardRegisterWrite(nBoardNo, kChannelClockBar, kChannelClockRegister, ClkSource);
        if (!written)
            configurableSleep(5);
    }
    if (!written) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_SET_VALUE));
        return ERR_SET_VALUE;
    }
    // Other board types count as switched as soon as the register has taken the word.
    if (!pollsChannelSwitch(nBoardNo))
        return ERR_NONE;

    const int start = uni::steadyMs();
    for (;;) {
        configurableSleep(1);
        // The pause comes before the read and the time test after it, so the busy bit is read at
        // least once and a switch that finishes late still succeeds.
        if ((BoardRegisterRead(nBoardNo, kChannelClockBar, kChannelClockRegister) & kSwitchBusy) == 0)
            return ERR_NONE;
        // A simulated board is accepted after one busy read instead of waiting for the timeout.
        if (isSimulatedBoard(nBoardNo))
            return ERR_NONE;
        if (uni::steadyMs() - start >= 100)
            break;
    }
    QORIN_LOG_ERROR("{}", LookupErrorConstantText(kSwitchBusyTimeout));
    return kSwitchBusyTimeout;
}

namespace i2c_spi_detail {

using i2c_transfer::AttemptRule;
using i2c_transfer::Steps;

// The null text means that a write which succeeds only after retries leaves no log line.
constexpr AttemptRule kRegisterWrite {11, nullptr, ERR_SET_VALUE};

// A register of one or two bytes: the pointer write with its own stop, then a new transfer
// that reads, the first byte received the low one. 1 for a null out, nothing sent.
template <class Value>
int32_t readRegister(uni::log::TraceScopeBase& scope, int board, int address, int reg, Value* out, uint32_t i2cclk,
                     int attempts)
{
    if (out == nullptr)
        return 1;
    return i2c_transfer::runAttempts(scope, board, {attempts, nullptr, ERR_GET_VALUE}, [&] {
        // Declared inside the attempt, so bytes from a failed try never mix with those of the next
        // one.
        uint8_t low = 0;
        uint8_t high = 0;
        Steps steps(board);
        steps.select(i2cclk).start(static_cast<uint32_t>(address)).stop(static_cast<uint32_t>(reg));
        // The write form of an address is even, so adding one sets the read bit: 0xA0 becomes
        // 0xA1.
        steps.start(static_cast<uint32_t>(address) + 1);
        if constexpr (sizeof(Value) == 1)
            steps.readStop(&low);
        else
            steps.read(&low).readStop(&high);
        // First byte 0x34 and second 0x12 give 0x1234; for a one-byte value high stays 0. The
        // caller's variable is written only when all steps worked.
        if (steps.ok())
            *out = static_cast<Value>(high << 8 | low);
        return steps.result();
    });
}

// The multiplexer's control byte through the board's access object.
int32_t writeMuxControl(int board, uint8_t muxAddress, uint32_t word, uint8_t control)
{
    const auto access = getBoardI2CAccess(board);
    if (access == nullptr)
        return ERR_INTERNAL_ERROR;
    // The access object gets the 7-bit address: 0xE2 becomes 0x71.
    return access->writeByte(static_cast<uint8_t>(muxAddress >> 1), word, control);
}

} // namespace i2c_spi_detail

int32_t I2C_WriteReg8B(int nBoardNo, int nI2CAddress, int nRegAddress, int RegData)
{
    using namespace i2c_spi_detail;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nI2CAddress = {}, int nRegAddress = {}, int RegData = {},", nBoardNo,
                      nI2CAddress, nRegAddress, RegData & 0xFF);
    QORIN_LOG_FUNC_CALL();
    return i2c_transfer::runAttempts(qorinTraceScope, nBoardNo, kRegisterWrite, [&] {
        return Steps(nBoardNo).frame({static_cast<uint32_t>(nI2CAddress), static_cast<uint32_t>(nRegAddress),
                                      static_cast<uint32_t>(RegData)})
            .result();
    });
}

int32_t I2C_WriteReg16B(int nBoardNo, int nI2CAddress, int nRegAddress, int RegData)
{
    using namespace i2c_spi_detail;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nI2CAddress = {}, int nRegAddress = {}, int RegData = {},", nBoardNo,
                      nI2CAddress, nRegAddress, RegData);
    QORIN_LOG_FUNC_CALL();
    // Unsigned, so that a negative RegData shifts as a plain bit pattern; 0x1234 goes out as 0x34,
    // then 0x12.
    const auto data = static_cast<uint32_t>(RegData);
    return i2c_transfer::runAttempts(qorinTraceScope, nBoardNo, kRegisterWrite, [&] {
        return Steps(nBoardNo).frame({static_cast<uint32_t>(nI2CAddress), static_cast<uint32_t>(nRegAddress), data,
                                      data >> 8})
            .result();
    });
}

int32_t I2C_ReadReg8B(int nBoardNo, int nI2CAdress, int nRegAddress, uint8_t* pRegData, uint32_t i2cclk)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nI2CAdress = {}, int nRegAddress = {}, int* pRegData = {},", nBoardNo,
                      nI2CAdress, nRegAddress, uni::log::pointee(pRegData));
    QORIN_LOG_FUNC_CALL();
    const int32_t result =
        i2c_spi_detail::readRegister(qorinTraceScope, nBoardNo, nI2CAdress, nRegAddress, pRegData, i2cclk, 25);
    // Reached only with a valid pointer, since a null one was answered with 1 before any attempt.
    // The store replaces whatever the caller's variable held.
    if (result == ERR_GET_VALUE)
        *pRegData = 0;
    return result;
}

int32_t I2C_ReadReg16B(int nBoardNo, int nI2CAdress, int nRegAddress, uint16_t* pRegData, uint32_t i2cclk)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nI2CAdress = {}, int nRegAddress = {}, int* pRegData = {},", nBoardNo,
                      nI2CAdress, nRegAddress, uni::log::pointee(pRegData));
    QORIN_LOG_FUNC_CALL();
    return i2c_spi_detail::readRegister(qorinTraceScope, nBoardNo, nI2CAdress, nRegAddress, pRegData, i2cclk, 26);
}

std::shared_ptr<i2c::IfI2CAccess> getBoardI2CAccess(int nBoardNo)
{
    const auto backends = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBackends();
    return backends != nullptr ? backends->getI2CAccess() : nullptr;
}

int32_t selectChannel(int nBoardNo, uint8_t muxAddress, uint32_t word, int channel)
{
    // One bit per channel: 3 gives 0x08. A channel outside 0 to 7 becomes 0, the byte
    // deselectChannels writes, and is never used as a shift count.
    const uint8_t control = channel >= 0 && channel <= 7 ? static_cast<uint8_t>(1u << channel) : 0;
    return i2c_spi_detail::writeMuxControl(nBoardNo, muxAddress, word, control);
}

int32_t deselectChannels(int nBoardNo, uint8_t muxAddress, uint32_t word)
{
    return i2c_spi_detail::writeMuxControl(nBoardNo, muxAddress, word, 0);
}
