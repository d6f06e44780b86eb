#include "qorin_api/top_level_api/mcu/mcu_access_stm32.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/mcu/mcu_result_log.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>

namespace mcu_access {

namespace {
constexpr uint8_t kAck = 0x79;
constexpr uint32_t kFlashBase = 0x08000000;
constexpr size_t kMaxBlock = 256;
constexpr uint32_t kFrameAckMs = 500;
constexpr uint32_t kEraseAckMs = 60000;
constexpr uint32_t kReadDrainMs = 1000;
constexpr uint32_t kReceiveMsPerByte = 50;
constexpr int kBlockTries = 5;
// The bootloader's negative acknowledge: waiting on after it would only run into the time-out.
constexpr uint8_t kNack = 0x1F;

uint8_t commandByte(uint32_t command)
{
    switch (command) {
    case ReadMemory: return 0x11;
    case WriteMemory: return 0x31;
    case ExtendedErase: return 0x44;
    default: return 0x00;
    }
}

// The bytes followed by their XOR.
std::vector<uint8_t> withChecksum(std::vector<uint8_t> bytes)
{
    uint8_t checksum = 0;
    for (const uint8_t b : bytes)
        checksum ^= b;
    bytes.push_back(checksum);
    return bytes;
}

// Each byte in turn; a failure is logged in the caller's scope, and an error ends the frame.
template <class Scope>
int32_t writeLogged(Scope& qorinTraceScope, IfMCUUartAccess& uart, const std::vector<uint8_t>& bytes)
{
    for (const uint8_t byte : bytes) {
        if (const int32_t r = uart.writeByte(byte); logged(qorinTraceScope, r))
            return r;
    }
    return 0;
}

uni::log::FormatItem<unsigned> sizeItem(const char* literal, size_t size)
{
    return {literal, static_cast<unsigned>(size)};
}
} // namespace

MCUAccessStm32::MCUAccessStm32(int32_t board, std::shared_ptr<IfMCUReset> reset, std::shared_ptr<IfMCUUartAccess> uart,
                               std::shared_ptr<IfMCUSetBaudrate> baudrate, const IfMcuClock& clock)
    : board_(board), reset_(std::move(reset)), uart_(std::move(uart)), baudrate_(std::move(baudrate)), clock_(clock)
{
    if (baudrate_ == nullptr || baudrate_->setBaudrate(Application) != 0)
        throw std::runtime_error("Unable to configure communication");
}

int32_t MCUAccessStm32::resetDevice(uint32_t bootMode)
{
    if (reset_ == nullptr)
        return ERR_INTERNAL_ERROR;
    try {
        return reset_->resetDevice(bootMode);
    } catch (const std::exception&) {
        return ERR_INTERNAL_ERROR;
    }
}

int32_t MCUAccessStm32::waitForByte(uint32_t timeoutMs)
{
    const auto deadline = clock_.now() + std::chrono::milliseconds(timeoutMs);
    do {
        uint8_t byte = 0;
        int32_t status = 0;
        if (isError(uart_->readBytes(byte, 0, status)))
            return ERR_INTERNAL_ERROR;
        if (status == NoByte)
            return 0;
    } while (clock_.now() < deadline);
    return ERR_INTERNAL_ERROR;
}

int32_t MCUAccessStm32::waitForAck(uint32_t timeoutMs)
{
    const uint32_t poll = std::max(timeoutMs / 10, std::min(timeoutMs, 10u));
    const auto deadline = clock_.now() + std::chrono::milliseconds(timeoutMs);
    do {
        uint8_t byte = 0;
        int32_t status = 0;
        const int32_t result = uart_->readBytes(byte, poll, status);
        if (status != NoByte) {
            if (isError(result))
                return ERR_INTERNAL_ERROR;
            if (status == Byte && byte == kAck)
                return 0;
            if (status == Byte && byte == kNack)
                return ERR_INTERNAL_ERROR;
        }
    } while (clock_.now() < deadline);
    return ERR_INTERNAL_ERROR;
}

int32_t MCUAccessStm32::sendFrame(const std::vector<uint8_t>& bytes)
{
    for (const uint8_t byte : bytes)
        if (const int32_t r = uart_->writeByte(byte); isError(r))
            return r;
    return waitForAck(kFrameAckMs);
}

int32_t MCUAccessStm32::sendCommand(uint32_t command)
{
    QORIN_TRACE_ITEMS(0, uni::log::hexItem(" uint32 command = 0x%08.8X,", command));
    QORIN_LOG_FUNC_CALL();
    const uint8_t c = commandByte(command);
    if (const int32_t r = writeLogged(qorinTraceScope, *uart_, {c, static_cast<uint8_t>(c ^ 0xFF)}); isError(r))
        return r;
    const int32_t r = waitForAck(kFrameAckMs);
    logged(qorinTraceScope, r);
    return r;
}

int32_t MCUAccessStm32::sendAddress(uint32_t address)
{
    QORIN_TRACE_ITEMS(0, uni::log::hexItem(" uint32 address = 0x%08.8X,", address));
    QORIN_LOG_FUNC_CALL();
    const std::vector<uint8_t> frame = withChecksum({static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                                                     static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)});
    if (const int32_t r = writeLogged(qorinTraceScope, *uart_, frame); isError(r))
        return r;
    const int32_t r = waitForAck(kFrameAckMs);
    logged(qorinTraceScope, r);
    return r;
}

int32_t MCUAccessStm32::sendDataFrame(const std::vector<uint8_t>& data)
{
    if (data.empty() || data.size() > kMaxBlock)
        return ERR_INTERNAL_ERROR;
    std::vector<uint8_t> frame;
    frame.reserve(data.size() + 2);
    frame.push_back(static_cast<uint8_t>(data.size() - 1));
    frame.insert(frame.end(), data.begin(), data.end());
    return sendFrame(withChecksum(std::move(frame)));
}

int32_t MCUAccessStm32::sendReadLength(size_t count)
{
    if (count == 0 || count > kMaxBlock)
        return ERR_INTERNAL_ERROR;
    const auto n = static_cast<uint8_t>(count - 1);
    return sendFrame({n, static_cast<uint8_t>(n ^ 0xFF)});
}

int32_t MCUAccessStm32::receiveData(size_t count, std::vector<uint8_t>& data)
{
    data.clear();
    data.reserve(count);
    const auto deadline = clock_.now() + std::chrono::milliseconds(count * kReceiveMsPerByte);
    do {
        uint8_t byte = 0;
        int32_t status = 0;
        if (isError(uart_->readBytes(byte, 0, status)))
            break;
        if (status == Byte)
            data.push_back(byte);
        if (data.size() == count)
            return 0;
        std::this_thread::yield();
    } while (clock_.now() < deadline);
    return data.size() == count ? 0 : ERR_GET_VALUE;
}

int32_t MCUAccessStm32::writeDataBlock(uint32_t startAddress, const std::vector<uint8_t>& data)
{
    QORIN_TRACE_ITEMS(0, uni::log::hexItem(" uint32 start_address = 0x%08.8X,", startAddress),
                      sizeItem(" size_t data.size() = %u,", data.size()));
    if (data.empty() || data.size() > kMaxBlock)
        return ERR_INTERNAL_ERROR;
    // A step that failed is done again from the command frame: the bootloader dropped the command.
    for (int attempt = 0; attempt < kBlockTries; ++attempt) {
        if (!logged(qorinTraceScope, sendCommand(WriteMemory)) && !logged(qorinTraceScope, sendAddress(startAddress)) &&
            !logged(qorinTraceScope, sendDataFrame(data)))
            return 0;
    }
    return ERR_INTERNAL_ERROR;
}

int32_t MCUAccessStm32::writeData(uint32_t startAddress, const std::vector<uint8_t>& data)
{
    QORIN_TRACE_ITEMS(0, uni::log::hexItem(" uint32 start_address = 0x%08.8X,", startAddress));
    // A range past the top of the address space would wrap onto address 0.
    if (!data.empty() && data.size() - 1 > 0xFFFFFFFFu - startAddress)
        return ERR_INTERNAL_ERROR;
    for (size_t offset = 0; offset < data.size(); offset += kMaxBlock) {
        const size_t size = std::min(kMaxBlock, data.size() - offset);
        const std::vector<uint8_t> block(data.begin() + static_cast<std::ptrdiff_t>(offset),
                                         data.begin() + static_cast<std::ptrdiff_t>(offset + size));
        if (const int32_t r = writeDataBlock(startAddress + static_cast<uint32_t>(offset), block); logged(qorinTraceScope, r))
            return r;
    }
    return 0;
}

int32_t MCUAccessStm32::readData(uint32_t startAddress, size_t dataLen, std::vector<uint8_t>& data)
{
    QORIN_TRACE_ITEMS(0, uni::log::hexItem(" uint32 start_address = 0x%08.8X,", startAddress),
                      sizeItem(" size_t data_len = %u,", dataLen));
    QORIN_LOG_FUNC_CALL();
    // Checked first so a bad length leaves the bootloader outside any half-sent command.
    if (dataLen == 0 || dataLen > kMaxBlock)
        return ERR_INTERNAL_ERROR;
    waitForByte(kReadDrainMs);
    if (const int32_t r = sendCommand(ReadMemory); logged(qorinTraceScope, r))
        return r;
    if (const int32_t r = sendAddress(startAddress); logged(qorinTraceScope, r))
        return r;
    const int32_t r = sendReadLength(dataLen);
    return isError(r) ? r : receiveData(dataLen, data);
}

int32_t MCUAccessStm32::eraseFlash()
{
    QORIN_TRACE_ITEMS(0);
    if (const int32_t r = sendCommand(ExtendedErase); logged(qorinTraceScope, r))
        return r;
    // A global erase, by the extended command's special code.
    if (const int32_t r = writeLogged(qorinTraceScope, *uart_, {0xFF, 0xFF, 0x00}); isError(r))
        return r;
    return waitForAck(kEraseAckMs);
}

uint32_t MCUAccessStm32::getFlashBaseAddress() const { return kFlashBase; }

} // namespace mcu_access
