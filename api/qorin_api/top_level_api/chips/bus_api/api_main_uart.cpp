#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/buffers/dma_buffer.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/chips/bus_api/bus_board_check.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cstring>
#include <memory>

namespace api_main_uart {

constexpr uint32_t kUartDmaElements = 0x40000;
constexpr size_t kItemBytes = 8;
constexpr size_t kRecordBytes = 24;

std::shared_ptr<qorin::IfUartBackend> uartOf(int nBoardNo)
{
    return QorinBoardMgr::instance()->getBoard(nBoardNo)->getUartBackend();
}

int ioctlResult(uint32_t status)
{
    return status == ApiSuccess ? ERR_NONE : ERR_INVALID_IOCTL;
}

// The result of a stream status other than success; 0 for one without a meaning here.
int streamStateResult(uint32_t status)
{
    switch (status) {
    case ApiOverwrite:
        return ERR_STATUS_OVERWRITE;
    case ApiUartIntError:
        return ERR_STATUS_INT;
    case ApiFifoFull:
        return ERR_STATUS_FIFO_FULL;
    default:
        return ERR_NONE;
    }
}

// -1 (the whole UART) up to the backend's channel count - 1.
bool isUartChannelArgument(qorin::IfUartBackend& backend, int nChannelNo)
{
    return nChannelNo >= -1 && nChannelNo < backend.getChannelCount();
}

// The UART backend of a board that passes the check, or the result that refuses it.
struct CheckedUart {
    std::shared_ptr<qorin::IfUartBackend> backend;
    int result = ERR_NONE;
};

CheckedUart checkedUart(int nBoardNo)
{
    if (const int check = CheckBoardUart(nBoardNo); check != ERR_NONE)
        return {nullptr, check};
    auto backend = uartOf(nBoardNo);
    if (backend == nullptr)
        return {nullptr, ERR_FUNCTION_NOT_VALID_FOR_BOARD};
    return {std::move(backend), ERR_NONE};
}

// The same for an open UART and a channel argument of the start and stop.
CheckedUart openUartChannel(int nBoardNo, int nChannelNo)
{
    CheckedUart uart = checkedUart(nBoardNo);
    if (uart.backend == nullptr)
        return uart;
    if (!uart.backend->isOpen())
        return {nullptr, ERR_UART_NOT_OPEN};
    if (!isUartChannelArgument(*uart.backend, nChannelNo))
        return {nullptr, ERR_INVALID_CHANNEL_NO};
    return uart;
}

// The same for a UART whose reception runs.
CheckedUart startedUart(int nBoardNo)
{
    CheckedUart uart = checkedUart(nBoardNo);
    if (uart.backend != nullptr && !uart.backend->isStarted())
        return {nullptr, ERR_UART_NOT_STARTED};
    return uart;
}

// A state of the UART of a checked board into *answer (false on every failure).
int askUart(int nBoardNo, bool* answer, bool (qorin::IfUartBackend::*question)())
{
    if (answer == nullptr)
        return ERR_PARAM_INVALID;
    *answer = false;
    const CheckedUart uart = checkedUart(nBoardNo);
    if (uart.backend == nullptr)
        return uart.result;
    *answer = (uart.backend.get()->*question)();
    return ERR_NONE;
}

uint8_t* itemAddress(qorin::IfUartBackend& backend, int position)
{
    return reinterpret_cast<uint8_t*>(backend.getDmaBuffer().data()) + kItemBytes * static_cast<size_t>(position);
}

// The item range [position, position + count) lies inside the buffer.
bool isInsideBuffer(qorin::IfUartBackend& backend, int position, int count)
{
    const DmaBuffer& buffer = backend.getDmaBuffer();
    if (!buffer.isAllocated() || position < 0 || count < 0)
        return false;
    return (static_cast<uint64_t>(position) + static_cast<uint64_t>(count)) * kItemBytes <= buffer.byteSize();
}

} // namespace api_main_uart

using namespace api_main_uart;

int CheckBoardUart(int nBoardNo)
{
    return checkOpenBusBoard(nBoardNo);
}

int InternalOpenDmaUart(int nBoardNo)
{
    if (const int check = CheckBoardUart(nBoardNo); check != ERR_NONE)
        return check;
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const auto backend = board->getUartBackend();
    if (backend == nullptr)
        return ERR_FUNCTION_NOT_VALID_FOR_BOARD;
    if (backend->isOpen())
        return ERR_NONE;
    // Memory of the same shape is kept: items handed out before a close stay readable.
    board->AllocateDMA1BufferUART(kUartDmaElements);
    if (backend->prepareOpen() != ApiSuccess || !backend->getDmaBuffer().isAllocated())
        return ERR_BUFFER_NOT_ASSIGNED;
    return ioctlResult(backend->open());
}

int InternalCloseDmaUart(int nBoardNo)
{
    const CheckedUart uart = checkedUart(nBoardNo);
    return uart.backend != nullptr ? ioctlResult(uart.backend->close()) : uart.result;
}

int InternalStartDmaUart(int nBoardNo, int nChannelNo)
{
    const CheckedUart uart = openUartChannel(nBoardNo, nChannelNo);
    if (uart.backend == nullptr)
        return uart.result;
    qorin::IfUartBackend& backend = *uart.backend;
    const bool running = nChannelNo == -1 ? backend.isStarted() : backend.isChannelStarted(nChannelNo);
    return running ? ERR_NONE : ioctlResult(backend.start());
}

int InternalStopDmaUart(int nBoardNo, int nChannelNo)
{
    const CheckedUart uart = openUartChannel(nBoardNo, nChannelNo);
    if (uart.backend == nullptr || !uart.backend->isStarted())
        return uart.result;
    qorin::IfUartBackend* backend = uart.backend.get();
    if (nChannelNo != -1 && !backend->isChannelStarted(nChannelNo))
        return ERR_NONE;
    return ioctlResult(backend->stop());
}

int InternalIsOpenDmaUart(int nBoardNo, bool* pIsOpen)
{
    return askUart(nBoardNo, pIsOpen, &qorin::IfUartBackend::isOpen);
}

int InternalIsStartedDmaUart(int nBoardNo, bool* pIsStarted)
{
    return askUart(nBoardNo, pIsStarted, &qorin::IfUartBackend::isStarted);
}

int InternalReadDmaUartRawFrame(int nBoardNo, void** pItems, int* pCount)
{
    if (pItems == nullptr)
        return ERR_PARAM_INVALID;
    if (pCount != nullptr)
        *pCount = 0;
    const CheckedUart uart = startedUart(nBoardNo);
    if (uart.backend == nullptr)
        return uart.result;
    qorin::IfUartBackend* backend = uart.backend.get();
    int position = 0;
    int count = 0;
    const uint32_t status = backend->getAvailableData(&position, &count, 0);
    if (status != ApiSuccess)
        return streamStateResult(status);
    // A position or count the buffer cannot hold hands out nothing rather than a wild pointer.
    if (count > 0 && !isInsideBuffer(*backend, position, count))
        return ERR_BUFFER_NOT_ASSIGNED;
    *pItems = count > 0 ? itemAddress(*backend, position) : nullptr;
    if (pCount != nullptr)
        *pCount = count;
    return ERR_NONE;
}

int InternalFreeDmaUartRawFrame(int nBoardNo, int nCount)
{
    if (const int check = checkBusBoardNo(nBoardNo); check != ERR_NONE)
        return check;
    const auto backend = uartOf(nBoardNo);
    if (backend == nullptr)
        return ERR_FUNCTION_NOT_VALID_FOR_BOARD;
    return backend->freeData(nCount) == ApiSuccess ? ERR_NONE : ERR_STATUS_INT;
}

int InternalWriteDmaUart(int nBoardNo, int nChannelNo, PBOARD_UART_FRAME pRecords, int nCount, int* pSent)
{
    if (pSent == nullptr || (pRecords == nullptr && nCount > 0))
        return ERR_PARAM_INVALID;
    *pSent = 0;
    const CheckedUart uart = checkedUart(nBoardNo);
    if (uart.backend == nullptr)
        return uart.result;
    qorin::IfUartBackend* backend = uart.backend.get();
    if (nChannelNo < 0 || nChannelNo >= backend->getChannelCount())
        return ERR_INVALID_CHANNEL_NO;
    if (!backend->isStarted())
        return ERR_UART_NOT_STARTED;
    const auto* records = reinterpret_cast<const uint8_t*>(pRecords);
    for (int i = 0; i < nCount; ++i) {
        if (backend->writeBytes(nChannelNo, records + kRecordBytes * static_cast<size_t>(i), 1) != ApiSuccess) {
            *pSent = i;
            return ERR_TIMEOUT;
        }
    }
    *pSent = nCount > 0 ? nCount : 0;
    return ERR_NONE;
}

int InternalSelectDmaUartBackend(int nBoardNo)
{
    const auto backend = uartOf(nBoardNo);
    if (backend == nullptr)
        return ERR_NONE;
    return ioctlResult(backend->selectUartTransfer());
}

int ReadDmaUartData(int nBoardNo, PBOARD_UART_FRAME pRecords, int nMaxCount, int* pCount)
{
    if (pCount != nullptr)
        *pCount = 0;
    if (pRecords == nullptr && nMaxCount > 0)
        return ERR_PARAM_INVALID;
    const CheckedUart uart = startedUart(nBoardNo);
    if (uart.backend == nullptr)
        return uart.result;
    qorin::IfUartBackend* backend = uart.backend.get();
    if (nMaxCount <= 0)
        return ERR_NONE;
    int position = 0;
    int count = 0;
    const uint32_t status = backend->getAvailableData(&position, &count, nMaxCount);
    if (status != ApiSuccess) {
        const int state = streamStateResult(status);
        return state != ERR_NONE ? state : ERR_INTERNAL_ERROR;
    }
    if (count > nMaxCount || (count > 0 && !isInsideBuffer(*backend, position, count)))
        return ERR_INTERNAL_ERROR;
    const int copied = count > 0 ? backend->copyData(position, count, reinterpret_cast<qorin::UartRxItem*>(pRecords)) : 0;
    if (count > 0 && backend->freeData(count) != ApiSuccess)
        return ERR_STATUS_INT;
    if (pCount != nullptr)
        *pCount = copied;
    return ERR_NONE;
}
