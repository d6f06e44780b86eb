/*
 * Drains or reads a board's DMA UART in fixed-size records, holding one lock from the first read
 * to the return. Both functions loop over ReadDmaUartData until the data or a Deadline ends the
 * loop; a failing read is logged by name and returned at once. The deadline is tested after a
 * read, so a time-out of 0 still makes one read.
 */
#include "qorin_api/top_level_api/chips/bus_api/uart_line.h"

#include "qorin_api/model/export_mutex/api_mutex.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>
#include <cstdint>

namespace uart_line {

constexpr int kFlushBlock = 4096;
// Bytes reserved for one record behind the PBOARD_UART_FRAME cast; the received character is the
// first of them.
constexpr size_t kLineRecordBytes = 24;

// A deadline on the library's millisecond clock, which wraps with its int.
class Deadline {
public:
    explicit Deadline(uint32_t milliseconds) : start_(uni::steadyMs()), span_(milliseconds) {}
    bool passed() const
    {
        // Both readings become unsigned before the subtraction, so the difference stays right
        // across the wrap: from 2147483640 to -2147483640 it is 16 ms.
        const auto elapsed = static_cast<uint32_t>(uni::steadyMs()) - static_cast<uint32_t>(start_);
        return elapsed >= span_;
    }

private:
    int start_;
    uint32_t span_;
};

} // namespace uart_line

using namespace uart_line;

// Failures go out through the enclosing trace scope: errors and warnings with the code's name.
#define QN_UART_LINE_LOG(result)                                                                          \
    do {                                                                                                  \
        if ((result) > 0)                                                                                 \
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));                                       \
        else                                                                                              \
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));                                     \
    } while (false)

int swFlushUART(int boardno, int chn_no, uint32_t to_ms)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int chn_no = {}, uint32 to_ms = {},", boardno, chn_no, to_ms);
    qorin::UartLock lock;
    const Deadline deadline(to_ms);
    std::vector<uint8_t> scratch(kLineRecordBytes * kFlushBlock);
    for (;;) {
        int count = 0;
        const int result =
            ReadDmaUartData(boardno, reinterpret_cast<PBOARD_UART_FRAME>(scratch.data()), kFlushBlock, &count);
        if (result != ERR_NONE) {
            QN_UART_LINE_LOG(result);
            return result;
        }
        // A short block means the ring is drained. A full one may have more behind it, so then
        // only the deadline ends the loop.
        if (count != kFlushBlock || deadline.passed())
            return ERR_NONE;
    }
}

int readUARTLine(int nBoardNo, int channel, uint32_t to_ms, std::string& sLine)
{
    (void)channel;
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, uint32 to_ms = {}, std::string sLine = '{}',", nBoardNo, to_ms, sLine);
    qorin::UartLock lock;
    // The trace above shows the caller's old text; from here on sLine holds received bytes only.
    sLine.clear();
    const Deadline deadline(to_ms);
    for (;;) {
        std::array<uint8_t, kLineRecordBytes> record {};
        int count = 0;
        const int result = ReadDmaUartData(nBoardNo, reinterpret_cast<PBOARD_UART_FRAME>(record.data()), 1, &count);
        if (result != ERR_NONE) {
            QN_UART_LINE_LOG(result);
            return result;
        }
        // A successful read may bring no record; sLine then stays as it is and the loop polls
        // again.
        if (count == 1)
            sLine.push_back(static_cast<char>(record[0]));
        if ((!sLine.empty() && sLine.back() == '\r') || deadline.passed())
            break;
    }
    return deadline.passed() ? ERR_INTERNAL_ERROR : ERR_NONE;
}
