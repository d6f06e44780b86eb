#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/i2c_bus_lock.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/units/configurable_sleep.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace e2prom_24lc_detail {

constexpr int kTransferAttempts = 6;
constexpr int kLowWriteAttempts = 5;
constexpr uint32_t kPageSize = 32;
constexpr size_t kAddressSpace = 0xFFFF;
constexpr uint32_t kPageWriteMs = 10;
constexpr int kVirtualBoard = 128;

void* handleOf(int boardNo)
{
    QorinDeviceRecord* record = deviceRecord(boardNo);
    return record != nullptr ? record->DrvHandle : nullptr;
}

bool isBoardNumber(int boardNo)
{
    return boardNo >= 0 && boardNo <= kVirtualBoard && boardNo < visibleBoardCount();
}

bool sendByte(void* handle, uint8_t byte, bool start, bool stop)
{
    return DevWriteByteI2C(handle, byte, start, stop) == ApiSuccess;
}

bool sendAddress(void* handle, uint32_t address)
{
    return sendByte(handle, static_cast<uint8_t>(address >> 8), false, false) &&
           sendByte(handle, static_cast<uint8_t>(address), false, false);
}

// The device byte with a start; while the chip still programs the page committed just before
// it does not acknowledge, for at most the page write time.
bool pollAcknowledge(void* handle, uint8_t writeByte, bool pageCommitted)
{
    const int begin = uni::steadyMs();
    for (;;) {
        const uint32_t status = DevWriteByteI2C(handle, writeByte, true, false);
        if (status == ApiSuccess)
            return true;
        if (!pageCommitted || status != ApiI2CNoAckSeen || uni::steadyMs() - begin >= static_cast<int>(kPageWriteMs))
            return false;
    }
}

// One pass over the range, page by page; *sent counts the bytes sent.
int writePages(void* handle, uint8_t writeByte, uint32_t offset, const uint8_t* data, size_t length, size_t* sent)
{
    bool pageCommitted = false;
    for (size_t i = 0; i < length; ++i) {
        const uint32_t address = offset + static_cast<uint32_t>(i);
        if (i == 0 || address % kPageSize == 0) {
            if (!pollAcknowledge(handle, writeByte, pageCommitted) || !sendAddress(handle, address))
                return ERROR_E2PROM_I2C_ERROR;
        }
        const bool closesPage = i + 1 == length || address % kPageSize == kPageSize - 1;
        if (!sendByte(handle, data[i], false, closesPage))
            return ERROR_E2PROM_I2C_ERROR;
        ++*sent;
        if (closesPage) {
            configurableSleep(kPageWriteMs);
            pageCommitted = true;
        }
    }
    return ERR_NONE;
}

int readRange(void* handle, uint8_t deviceAddress, uint32_t offset, uint8_t* data, size_t length)
{
    const auto writeByte = static_cast<uint8_t>(deviceAddress * 2);
    if (!sendByte(handle, writeByte, true, false) || !sendAddress(handle, offset) ||
        !sendByte(handle, static_cast<uint8_t>(writeByte + 1), true, false))
        return ERROR_E2PROM_I2C_ERROR;
    for (size_t i = 0; i < length; ++i)
        if (DevReadByteI2C(handle, &data[i], false, i + 1 == length) != ApiSuccess)
            return ERROR_E2PROM_I2C_ERROR;
    return ERR_NONE;
}

} // namespace e2prom_24lc_detail

#define QN_E2PROM_LOG_RESULT(code)                                                                        \
    do {                                                                                                  \
        const int loggedCode = (code);                                                                    \
        if (loggedCode < 0)                                                                               \
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(loggedCode));                                 \
        else                                                                                              \
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(loggedCode));                                   \
    } while (false)

uint32_t e2promSizeOfChannel(uint32_t channel)
{
    if (channel == E2PromAccess_24LCXX::kBaseBoardChannel)
        return E2PromAccess_24LCXX::kBaseBoardSize;
    if (channel == E2PromAccess_24LCXX::kConnectorBoardChannel)
        return E2PromAccess_24LCXX::kConnectorBoardSize;
    return 0;
}

bool E2PromAccess_24LCXX::init(unsigned boardNo, uint8_t deviceAddress, uint32_t channel, uint32_t size)
{
    if (boardNo > static_cast<unsigned>(e2prom_24lc_detail::kVirtualBoard) ||
        (static_cast<int>(boardNo) >= deviceTable().count && boardNo != 128) || deviceAddress < 0x50 ||
        deviceAddress > 0x58)
        return false;
    boardNo_ = static_cast<int>(boardNo);
    deviceAddress_ = deviceAddress;
    channel_ = channel;
    size_ = size;
    initialised_ = true;
    retryCount_ = 0;
    return true;
}

size_t E2PromAccess_24LCXX::capacity() const
{
    return size_ != 0 ? std::min<size_t>(size_, e2prom_24lc_detail::kAddressSpace) : e2prom_24lc_detail::kAddressSpace;
}

bool E2PromAccess_24LCXX::read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                               size_t* transferred)
{
    QORIN_TRACE_SCOPE(4, " size_t offset = {}, size_t len_to_read = {}, void* len_read = {},", offset, length,
                      fmt::ptr(transferred));
    const int code = transfer(buffer, offset, length, transferred, false);
    if (code != ERR_NONE)
        QN_E2PROM_LOG_RESULT(code);
    return code == ERR_NONE;
}

bool E2PromAccess_24LCXX::write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                                size_t* transferred)
{
    QORIN_TRACE_SCOPE(4, " size_t offset = {}, size_t len_to_write = {}, void* len_written = {},", offset, length,
                      fmt::ptr(transferred));
    const int code = transfer(buffer, offset, length, transferred, true);
    if (code != ERR_NONE)
        QN_E2PROM_LOG_RESULT(code);
    return code == ERR_NONE;
}

int E2PromAccess_24LCXX::transfer(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                                  size_t* transferred, bool writing)
{
    using namespace e2prom_24lc_detail;
    if (!initialised_ || transferred == nullptr)
        return ERR_PARAM_INVALID;
    if (!isE2PromRangeAllowed(buffer, offset, length, capacity()))
        return ERR_INTERNAL_ERROR;
    retryCount_ = 0;
    void* handle = handleOf(boardNo_);
    const auto address = static_cast<uint32_t>(offset);
    int code = ERR_NONE;
    for (int attempt = 0; attempt < kTransferAttempts; ++attempt) {
        std::lock_guard bus(i2cBusLock(boardNo_));
        code = I2C_SetChnClkSource(boardNo_, channel_);
        size_t sent = 0;
        if (code == ERR_NONE)
            code = writing ? writePages(handle, static_cast<uint8_t>(deviceAddress_ * 2), address, buffer->data(),
                                        length, &sent)
                           : readRange(handle, deviceAddress_, address, buffer->data(), length);
        if (code == ERR_NONE) {
            *transferred = length;
            return ERR_NONE;
        }
        ++retryCount_;
    }
    // Never partial data: a failed read leaves nothing of what arrived.
    if (!writing)
        std::memset(buffer->data(), 0, buffer->size());
    *transferred = 0;
    return code;
}

bool E2PromAccess_24LCXX::erase(int kind)
{
    uint32_t channel = 0;
    if (kind == 1)
        channel = kBaseBoardChannel;
    else if (kind == 2)
        channel = kConnectorBoardChannel;
    else
        return false;
    const uint32_t size = e2promSizeOfChannel(channel);
    if (!init(static_cast<unsigned>(boardNo_), 0x50, channel, size))
        return false;
    const std::vector<uint8_t> zeros(size, 0);
    return writeE2PromLow(boardNo_, channel, 0xA0, 0, zeros.data(), static_cast<int>(size), nullptr) == ERR_NONE;
}

int writeE2PromLow(int nBoardNo, uint32_t dwI2CClk, uint32_t nDevAddress, int nOffset, const void* pData,
                   int nDataToWrite, int* nDataWritten)
{
    using namespace e2prom_24lc_detail;
    QORIN_TRACE_SCOPE(4,
                      " int nBoardNo = {}, uint32 dwI2CClk = 0x{:08X}, uint32 nDevAddress = 0x{:08X}, int nOffset = "
                      "{}, void* pData = {}, int nDataToWrite = {}, int* nDataWritten = {},",
                      nBoardNo, dwI2CClk, nDevAddress, nOffset, fmt::ptr(pData), nDataToWrite,
                      nDataWritten != nullptr ? fmt::to_string(*nDataWritten) : std::string("*NA*"));
    if (nDataWritten != nullptr)
        *nDataWritten = 0;
    if (pData == nullptr || nOffset < 0 || nDataToWrite < 0)
        return ERR_PARAM_INVALID;
    if (!isBoardNumber(nBoardNo))
        return ERR_INVALID_BOARD_NO;
    // Memory addresses are 16 bits wide: a longer range would wrap onto the start.
    if (static_cast<int64_t>(nOffset) + nDataToWrite > static_cast<int64_t>(kAddressSpace) + 1)
        return ERROR_E2PROM_SIZE;

    void* handle = handleOf(nBoardNo);
    int code = ERR_NONE;
    for (int attempt = 0; attempt < kLowWriteAttempts; ++attempt) {
        if (attempt > 0)
            configurableSleep(kPageWriteMs);
        if (nDataWritten != nullptr)
            *nDataWritten = 0;
        QORIN_LOG_DEBUG("E2Prom-write retires left:  int retry = {},", kLowWriteAttempts - attempt);
        std::lock_guard bus(i2cBusLock(nBoardNo));
        code = I2C_SetChnClkSource(nBoardNo, dwI2CClk);
        if (code != ERR_NONE) {
            QN_E2PROM_LOG_RESULT(code);
            continue;
        }
        size_t sent = 0;
        code = writePages(handle, static_cast<uint8_t>(nDevAddress), static_cast<uint32_t>(nOffset),
                          static_cast<const uint8_t*>(pData), static_cast<size_t>(nDataToWrite), &sent);
        if (nDataWritten != nullptr)
            *nDataWritten = static_cast<int>(sent);
        if (code == ERR_NONE)
            return ERR_NONE;
        QN_E2PROM_LOG_RESULT(code);
    }
    return code;
}

int writeE2PromChecked(int nBoardNo, uint32_t dwI2CClk, uint32_t nDevAddress, int nOffset, const void* pData,
                       int nDataToWrite, int* nDataWritten)
{
    if (nDataWritten != nullptr)
        *nDataWritten = 0;
    if (pData == nullptr || nOffset < 0 || nDataToWrite < 0)
        return ERR_PARAM_INVALID;
    if (!e2prom_24lc_detail::isBoardNumber(nBoardNo))
        return ERR_INVALID_BOARD_NO;
    const int64_t end = static_cast<int64_t>(nOffset) + nDataToWrite;
    if (end > 2047) {
        const uint32_t size = e2promSizeOfChannel(dwI2CClk);
        if (size == 0)
            return ERR_INTERNAL_ERROR;
        if (end > static_cast<int64_t>(size))
            return ERROR_E2PROM_SIZE;
    }
    return writeE2PromLow(nBoardNo, dwI2CClk, nDevAddress, nOffset, pData, nDataToWrite, nDataWritten);
}
