/*
 * Points the board's shared TEDS line at one analog input by writing the channel number into bits
 * 5-7 of an expander's output register, then waits for the line to settle. The TEDS transfer
 * itself uses the same board segment for every channel.
 */
#include "qorin_api/top_level_api/boards/8652_DSTG/tedshw_access_8652dstg.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/units/configurable_sleep.h"

namespace teds {
namespace {

constexpr uint32_t kBoardSegment = 0x4000000;
constexpr int kLineExpander = 2;
constexpr int kOutputRegister = 1;
constexpr uint32_t kLineBits = 0xE0;
constexpr int kLineSettleMs = 5;

} // namespace

int32_t TEDSHWAccess_8652dstg::prepareHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    uint8_t byte = 0;
    const int read = GetPCA9554(boardno, kLineExpander, kBoardSegment, kOutputRegister, &byte);
    int result = front_end_73xx::foldStep(qorinTraceScope, 0, read);
    if (read <= 0) {
        // Bits 0-4 are kept as read: channel 3 on 0xFF gives 0x60 | 0x1F = 0x7F. Only the
        // channel's low three bits count, so 9 selects the same line as 1.
        const uint32_t line = (static_cast<uint32_t>(aichnno) << 5 & kLineBits) | (byte & ~kLineBits & 0xFFU);
        result = front_end_73xx::foldStep(qorinTraceScope, result,
                                          SetPCA9554(boardno, kLineExpander, kBoardSegment, kOutputRegister,
                                                     static_cast<int>(line)));
    }
    // The wait is taken even when the read or write failed.
    SleepMs(kLineSettleMs);
    return result;
}

uint32_t TEDSHWAccess_8652dstg::getI2CChannel(int, int)
{
    return kBoardSegment;
}

} // namespace teds
