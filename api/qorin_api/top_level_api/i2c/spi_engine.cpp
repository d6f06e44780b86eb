/*
 * Starts transfers on two serial engines by register access in BAR 1: wait until the busy bit
 * clears, write the data, then write the start. No function waits for its own transfer to end; the
 * next call on that engine does so before it overwrites the data register. ShiftReg_Init sets the
 * length, which the later ShiftReg_Write calls carry over from the control register. The three
 * DAC8568 functions share one routine and differ only in the values they pass to it.
 */
#include "qorin_api/top_level_api/i2c/spi_engine.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

namespace spi_engine_detail {

using i2c_transfer::logResultCode;

constexpr uint32_t kBar = 1;
constexpr uint32_t kSpiFrame = 0x90;
constexpr uint32_t kSpiControl = 0x94;
constexpr uint32_t kShiftData = 0x200;
constexpr uint32_t kShiftControl = 0x204;
constexpr uint32_t kShiftBusy = 0x10000000;
constexpr int kShiftWaitMs = 50;
constexpr int kSpiWaitMs = 8;
constexpr int kAllChannels = 100000;

// Turns the register write's bool into a result code and logs a failure, so callers can pass the
// code on as it is.
int32_t writeOrFail(uni::log::TraceScopeBase& scope, int board, uint32_t offset, uint32_t value)
{
    if (BoardRegisterWrite(board, kBar, offset, value))
        return 0;
    logResultCode(scope, ERR_SET_VALUE);
    return ERR_SET_VALUE;
}

bool waitShiftRegBusy_Clear(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    const int start = uni::steadyMs();
    // The register is read again before the elapsed time is tested, so an engine that came free
    // during the last pause still counts as ready.
    while ((BoardRegisterRead(nBoardNo, kBar, kShiftControl) & kShiftBusy) != 0) {
        if (uni::steadyMs() - start >= kShiftWaitMs) {
            logResultCode(qorinTraceScope, ERR_SET_VALUE);
            return false;
        }
        configurableSleep(1);
    }
    return true;
}

// What tells one DAC from another: all of them use the same frame and control registers. The
// callers fill it by position, so the order of the fields matters.
struct DacEngine {
    uint32_t busyBit;
    uint32_t startCode;
    const char* timerLine; // the state of the deadline after a time-out
};

// Named as the trace scope so that its lines carry the caller's entry text.
int32_t writeDac8568(uni::log::TraceScopeBase& qorinTraceScope, int board, int channel, int code,
                     const DacEngine& engine)
{
    // The masks keep the channel in bits 20-23 and the code in bits 4-19, so an oversized argument
    // cannot spill into its neighbour. Channel 3 with code 0xABCD gives 0x033ABCD0.
    const uint32_t frame = (static_cast<uint32_t>(channel) & 0xFu) << 20 | (static_cast<uint32_t>(code) & 0xFFFFu) << 4 |
                           0x03000000u;
    QORIN_LOG_DEBUG("Polling SPI-State");
    const int start = uni::steadyMs();
    // Polls without a pause, unlike the wait for the shift register, and gives up before anything
    // is written.
    while ((BoardRegisterRead(board, kBar, kSpiControl) & engine.busyBit) != 0) {
        if (uni::steadyMs() - start >= kSpiWaitMs) {
            QORIN_LOG_DEBUG("TimeoutCondition");
            QORIN_LOG_DEBUG("Error on Timeout an Busy");
            QORIN_LOG_DEBUG("{}0x{:08X},", engine.timerLine, 0);
            logResultCode(qorinTraceScope, ERR_SET_VALUE);
            return ERR_SET_VALUE;
        }
    }
    QORIN_LOG_DEBUG("BusyCleared");
    // The frame has to be in its register before the start code sets the engine going.
    const int32_t framed = writeOrFail(qorinTraceScope, board, kSpiFrame, frame);
    const int32_t started = writeOrFail(qorinTraceScope, board, kSpiControl, engine.startCode);
    return framed != 0 ? framed : started;
}

} // namespace spi_engine_detail

using namespace spi_engine_detail;

int32_t ShiftReg_Init(int nBoardNo, int nChannelNo, int BitCount)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {}, int BitCount = {},", nBoardNo, nChannelNo, BitCount);
    QORIN_LOG_FUNC_CALL();
    const uint32_t control = BoardRegisterRead(nBoardNo, kBar, kShiftControl);
    // The field holds lengths 1 to 16 as 0 to 15: 8 bits give 0x70000. A count of 17 would wrap to
    // 0, the code for one bit.
    const uint32_t length = (static_cast<uint32_t>(BitCount) - 1u) << 16 & 0xF0000u;
    // The mask clears bits 16-24 and 29, so an earlier length does not mix with the new one, and
    // keeps the channel mask in the low half.
    return writeOrFail(qorinTraceScope, nBoardNo, kShiftControl, (control & 0xDE00FFFFu) | length | 0x100000u);
}

int32_t ShiftReg_Write(int nBoardNo, int nChannelNo, int BrdData, bool bSetBit5)
{
    // The cast makes a negative board number huge, so one comparison refuses both ends of the
    // range; 128 itself passes.
    if (static_cast<uint32_t>(nBoardNo) > 128)
        return ERR_BOARD_NOT_FOUND;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {}, int BrdData = {},", nBoardNo, nChannelNo, BrdData);
    QORIN_LOG_FUNC_CALL();
    uint32_t mask = 0xFFFF;
    if (nChannelNo != kAllChannels) {
        // A mask bit past 15 would land in the bit count.
        if (nChannelNo < 0 || nChannelNo > 15) {
            logResultCode(qorinTraceScope, ERR_PARAM_INVALID);
            return ERR_PARAM_INVALID;
        }
        if (nChannelNo >= deviceRecord(nBoardNo)->m_channel_counts.ai)
            return 0;
        mask = 1u << nChannelNo;
    }
    // Must come before the data write, which would otherwise change the register under a running
    // transfer.
    if (!waitShiftRegBusy_Clear(nBoardNo)) {
        logResultCode(qorinTraceScope, ERR_SET_VALUE);
        return ERR_SET_VALUE;
    }
    // The flag can only add bit 5; when it is false, a bit 5 already in BrdData stays set.
    const auto data = static_cast<uint32_t>(BrdData) | (bSetBit5 ? 0x20u : 0u);
    int32_t result = writeOrFail(qorinTraceScope, nBoardNo, kShiftData, data);
    // The upper half keeps the length from ShiftReg_Init, the lower half becomes the channel mask,
    // and bit 28 starts the shift. A control value of 0x00170001 and channel 5 give 0x10170020.
    const uint32_t control = BoardRegisterRead(nBoardNo, kBar, kShiftControl);
    if (const int32_t started = writeOrFail(qorinTraceScope, nBoardNo, kShiftControl,
                                            (control & 0xFFFF0000u) | mask | kShiftBusy);
        started != 0)
        result = started;
    return result;
}

int32_t SPI_SetDAC8568(int nBoardNo, int nChannelNo, int DacVal)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, int DacVal = 0x{:08X},", nBoardNo, nChannelNo,
                      static_cast<uint32_t>(DacVal));
    QORIN_LOG_FUNC_CALL();
    return writeDac8568(qorinTraceScope, nBoardNo, nChannelNo, DacVal, {0x02, 1, " uint32 SPITimer.GetStatus() = "});
}

int32_t SPI_SetDAC8568_STG_V(int nBoardNo, int nChannelNo, int DacVal)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, int DacVal = 0x{:08X},", nBoardNo, nChannelNo,
                      static_cast<uint32_t>(DacVal));
    QORIN_LOG_FUNC_CALL();
    return writeDac8568(qorinTraceScope, nBoardNo, nChannelNo, DacVal, {0x10, 1, " uint32 status = "});
}

int32_t SPI_SetDAC8568_STG_I(int nBoardNo, int nChannelNo, int DacVal)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, int DacVal = 0x{:08X},", nBoardNo, nChannelNo,
                      static_cast<uint32_t>(DacVal));
    QORIN_LOG_FUNC_CALL();
    // Polls the same busy bit as SPI_SetDAC8568_STG_V, so each of the two also waits out a
    // transfer started by the other.
    return writeDac8568(qorinTraceScope, nBoardNo, nChannelNo, DacVal, {0x10, 2, " uint32 SPITimer.GetStatus() = "});
}
