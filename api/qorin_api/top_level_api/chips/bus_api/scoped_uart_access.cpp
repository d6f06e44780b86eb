#include "qorin_api/top_level_api/chips/bus_api/scoped_uart_access.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <chrono>
#include <exception>
#include <thread>

namespace uart {

namespace {
constexpr uint32_t kBar = 2;
constexpr uint32_t kReceiveData = 0xC4;
constexpr uint32_t kReceiveEmpty = 1U << 29;
constexpr uint32_t kTransmitData = 0x144;
constexpr uint32_t kTransmitStatus = 0x148;
constexpr uint32_t kReadyForByte = 1U << 6;
constexpr uint32_t kByteSent = 1U << 5;
constexpr int kMaxPolls = 500;
constexpr int kReadPolls = 100;
constexpr int kMaxFlushReads = 4096;
constexpr uint32_t kPollPauseUs = 100;

void sleepUs(uint32_t microseconds)
{
    if (!shouldSkipSleep())
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

QorinBoard* boardOf(int board)
{
    return QorinBoardMgr::instance()->getBoard(board);
}
} // namespace

ScopedUartAccess::ScopedUartAccess(int board) : m_boardno(board)
{
    status_ = open();
}

ScopedUartAccess::~ScopedUartAccess()
{
    // A holder may outlive the board manager (a board's backends go while it shuts down): with the
    // board gone there is nothing left to close.
    try {
        close();
    } catch (const std::exception& error) {
        QORIN_LOG_DEBUG("close {}", error.what());
    }
}

int ScopedUartAccess::open()
{
    QORIN_LOG_DEBUG("open int m_boardno = {},", m_boardno);
    if (const int result = InternalIsOpenDmaUart(m_boardno, &wasOpen_); result != 0) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
        return result;
    }
    if (const int result = InternalIsStartedDmaUart(m_boardno, &wasRunning_); result != 0) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
        return result;
    }
    int result = InternalOpenDmaUart(m_boardno);
    if (result != 0) {
        QORIN_LOG_ERROR("InternalOpenDmaUart {}", LookupErrorConstantText(result));
        return result;
    }
    result = InternalStartDmaUart(m_boardno, 0);
    if (result != 0) {
        QORIN_LOG_ERROR("InternalStartDmaUart {}", LookupErrorConstantText(result));
        if (!wasOpen_)
            InternalCloseDmaUart(m_boardno);
        return result;
    }
    open_ = true;
    return 0;
}

void ScopedUartAccess::close()
{
    // Only what open did: a failed open has already left the UART as it found it.
    if (!open_)
        return;
    QORIN_LOG_DEBUG("close");
    if (!wasRunning_)
        InternalStopDmaUart(m_boardno, 0);
    if (!wasOpen_)
        InternalCloseDmaUart(m_boardno);
    open_ = false;
}

bool ScopedUartAccess::readRegister(uint32_t offset, uint32_t& value) const
{
    value = 0;
    return boardOf(m_boardno)->registerRead(kBar, offset, &value) == 0;
}

void ScopedUartAccess::flushRx()
{
    uint32_t value = 0;
    for (int reads = 0; reads < kMaxFlushReads; ++reads) {
        if (!readRegister(kReceiveData, value) || (value & kReceiveEmpty) != 0)
            return;
    }
}

int ScopedUartAccess::write(const std::vector<uint8_t>& bytes, uint32_t delayUs)
{
    uint32_t status = 0;
    for (const uint8_t byte : bytes) {
        int polls = 0;
        while (!readRegister(kTransmitStatus, status) || (status & kReadyForByte) == 0) {
            if (++polls >= kMaxPolls)
                return ERR_INTERNAL_ERROR;
            sleepUs(kPollPauseUs);
        }
        if (boardOf(m_boardno)->registerWrite(kBar, kTransmitData, byte) != 0)
            return ERR_INTERNAL_ERROR;
        bool sent = false;
        for (polls = 0; polls < kMaxPolls && !sent; ++polls) {
            sent = readRegister(kTransmitStatus, status) && (status & kByteSent) != 0;
            if (!sent)
                sleepUs(kPollPauseUs);
        }
        if (!sent)
            return ERR_INTERNAL_ERROR;
    }
    sleepUs(delayUs);
    return 0;
}

std::pair<int, uint8_t> ScopedUartAccess::readByte()
{
    const int polls = simulationActive.load() ? 1 : kReadPolls;
    uint32_t value = 0;
    for (int poll = 0; poll < polls; ++poll) {
        // A failed read is no byte.
        if (readRegister(kReceiveData, value) && (value & kReceiveEmpty) == 0)
            return {0, static_cast<uint8_t>(value & 0xFF)};
        if (poll + 1 < polls)
            sleepUs(kPollPauseUs);
    }
    return {ERR_INTERNAL_ERROR, 0};
}

} // namespace uart
