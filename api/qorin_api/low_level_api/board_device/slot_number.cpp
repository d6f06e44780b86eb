#include "qorin_api/low_level_api/board_device/device_probe.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/board_services.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace {

// Port expander 2 of the board, behind this I2C channel word, carries the slot lines.
constexpr int kSlotExpander = 2;
constexpr uint32_t kSlotExpanderChannel = 0x4000000;
constexpr uint8_t kSlotLines = 0x1F;

// Named as the trace scope so that the lines carry the caller's entry text.
void logExpanderResult(uni::log::TraceScopeBase& qorinTraceScope, int result)
{
    if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
    else if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
}

} // namespace

bool DevGetSlotNumber(int nBoardNo, uint32_t* pSlotNo)
{
    QORIN_TRACE_SCOPE(2, " int nBoardNo = {}, uint32* pSlotNo = 0x{},", nBoardNo, fmt::ptr(pSlotNo));
    QORIN_LOG_KERNEL("Call");
    IfBoardServices& services = boardServices();
    const int initResult =
        services.InitPCA9554(nBoardNo, kSlotExpander, kSlotExpanderChannel, kSlotLines, 0);
    logExpanderResult(qorinTraceScope, initResult);
    int readResult = 0;
    if (initResult <= 0) {
        uint8_t input = 0;
        readResult = services.GetPCA9554(nBoardNo, kSlotExpander, kSlotExpanderChannel, 0, &input);
        logExpanderResult(qorinTraceScope, readResult);
        if (readResult <= 0 && pSlotNo != nullptr)
            *pSlotNo = input & kSlotLines;
    }
    if (pSlotNo != nullptr)
        QORIN_LOG_KERNEL(" uint32* reinterpret_cast<uint32*>(pSlotNo) = 0x{:08X} (0x{}),", *pSlotNo, fmt::ptr(pSlotNo));
    else
        QORIN_LOG_KERNEL(" uint32* reinterpret_cast<uint32*>(pSlotNo) = *NA* (0x{}),", fmt::ptr(pSlotNo));
    return initResult <= 0 && readResult <= 0;
}
