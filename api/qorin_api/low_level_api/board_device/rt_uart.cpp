#include "qorin_api/low_level_api/board_device/rt_uart.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace {

// The started UART backend of an open board, or the result code that says why there is none.
struct UartOfBoard {
    qorin::IfUartBackend* backend = nullptr;
    int result = ERR_NONE;
};

UartOfBoard startedUart(int nBoardNo)
{
    const int32_t count = visibleBoardCount();
    if (count < 1)
        return {nullptr, ERR_BOARD_NOT_FOUND};
    if (nBoardNo < 0 || nBoardNo >= count || !isDeviceTableIndex(nBoardNo))
        return {nullptr, ERR_INVALID_BOARD_NO};
    if (deviceRecord(nBoardNo)->m_opened == 0)
        return {nullptr, ERR_BOARD_NOT_OPEN};
    qorin::IfUartBackend* backend = boardAccess().getUartBackend(nBoardNo);
    // A board without UART backend has no UART to start.
    if (backend == nullptr || !backend->isStarted())
        return {nullptr, ERR_UART_NOT_STARTED};
    return {backend, ERR_NONE};
}

} // namespace

int kaLoWriteUart(int nBoardNo, int nChannel, const std::vector<uint8_t>& data)
{
    QORIN_TRACE_SCOPE(2, " int nBoardNo = {}, int nChannel = {},", nBoardNo, nChannel);
    const UartOfBoard uart = startedUart(nBoardNo);
    if (uart.backend == nullptr)
        return uart.result;
    if (nChannel < 0 || nChannel >= uart.backend->getChannelCount())
        return ERR_INVALID_CHANNEL_NO;
    if (uart.backend->writeBytes(nChannel, data.data(), data.size()) != ApiSuccess)
        return ERROR_REGISTER_WRITE_FAILED;
    return ERR_NONE;
}

int RtUartCheck(int nBoardNo, uint32_t* pValue)
{
    const UartOfBoard uart = startedUart(nBoardNo);
    if (uart.backend == nullptr)
        return uart.result;
    if (pValue != nullptr)
        *pValue = 0;
    return WARNING_FUNCTION_DEPRECATED;
}
