// The CAN and DMA UART exports: each takes the driver gate and its own mutexes, never the
// global API mutex. The start time is taken before them, so the duration includes waiting for
// them; the result line is written while they are held.

#include "qorin_api/api/frame/export_frame.h"
#include "qorin_api/api/frame/param_core.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <mutex>

using qorin::paramCore;
using qorin::frame::ResultLine;

namespace channel_exports {

template <qorin::ApiMutex& (*mutex)()>
class Locked {
public:
    Locked() : lock_(mutex()) {}

private:
    std::lock_guard<qorin::ApiMutex> lock_;
};

using CanRead = Locked<qorin::canReadMutex>;
using CanWrite = Locked<qorin::canWriteMutex>;
using CanErrorFree = Locked<qorin::canErrorFreeMutex>;
using DmaUart = qorin::UartLock;

// The CAN control exports exclude every other CAN export.
using CanControl = qorin::AllCanLocks;

struct BoardForm {
    int operator()(const ResultLine& line, int result) const { return line.write(result, 0); }
};

enum class OnException { logResult, silent };

// Entry and call lines, start time, the driver gate and the mutexes of Lock, the internal call,
// the result line (by Writer) while they are held, then release and exit line.
template <class Lock, class Writer = BoardForm, class Call, class... Args>
int runChannelExport(const uni::log::SourceLocation& where, int nBoardNo, OnException onException, Call call,
                     Writer writer, fmt::format_string<const uni::log::TracedArgument<Args>&...> pattern,
                     Args&&... args)
{
    ResultLine line(where.function, nBoardNo);
    try {
        auto qorinTraceScope = uni::log::makeTraceScope(3, 0, where, pattern, std::forward<Args>(args)...);
        QORIN_LOG_API_CALL();
        line.start();
        const qorin::DriverUse use(qorin::WhileChanging::wait);
        Lock lock;
        return writer(line, call());
    } catch (...) {
        return onException == OnException::logResult ? line.write(ERR_INTERNAL_EXCEPTION, 0) : ERR_INTERNAL_EXCEPTION;
    }
}

// The retired reads answer a warning for a success.
int deprecatedOnSuccess(int result)
{
    return result == ERR_NONE ? WARNING_FUNCTION_DEPRECATED : result;
}

} // namespace channel_exports

using namespace channel_exports;

extern "C" int KaLoOpenCAN(int nBoardNo)
{
    return runChannelExport<CanControl>(QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
                                        [&] { return paramCore().InternalOpenCAN(nBoardNo); }, BoardForm{},
                                        " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoCloseCAN(int nBoardNo)
{
    return runChannelExport<CanControl>(QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
                                        [&] { return paramCore().InternalCloseCAN(nBoardNo); }, BoardForm{},
                                        " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoStartCAN(int nBoardNo, int nChannelNo)
{
    return runChannelExport<CanControl>(QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
                                        [&] { return paramCore().InternalStartCAN(nBoardNo, nChannelNo); },
                                        BoardForm{}, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
}

extern "C" int KaLoStopCAN(int nBoardNo, int nChannelNo)
{
    return runChannelExport<CanControl>(QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
                                        [&] { return paramCore().InternalStopCAN(nBoardNo, nChannelNo); },
                                        BoardForm{}, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
}

extern "C" int KaLoReadCAN(int nBoardNo, PBOARD_CAN_FRAME pCanFrames, int nMaxFrameCount, int* nRealFrameCount)
{
    return deprecatedOnSuccess(runChannelExport<CanRead>(
        QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
        [&] { return paramCore().InternalReadCAN(nBoardNo, pCanFrames, nMaxFrameCount, nRealFrameCount); },
        BoardForm{}, " int nBoardNo = {}, int nMaxFrameCount = {},", nBoardNo, nMaxFrameCount));
}

extern "C" int KaLoReadCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME pCanFrames, int nMaxFrameCount, int* nRealFrameCount)
{
    return deprecatedOnSuccess(runChannelExport<CanRead>(
        QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
        [&] { return paramCore().InternalReadCANEx(nBoardNo, pCanFrames, nMaxFrameCount, nRealFrameCount); },
        BoardForm{}, " int nBoardNo = {}, int nMaxFrameCount = {},", nBoardNo, nMaxFrameCount));
}

extern "C" int KaLoReadCANNg(int nBoardNo, PBOARD_CAN_FD_FRAME_NG pCanFrames, int nMaxFrameCount,
                             int* nRealFrameCount)
{
    return runChannelExport<CanRead>(
        QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
        [&] { return paramCore().InternalReadCANNg(nBoardNo, pCanFrames, nMaxFrameCount, nRealFrameCount); },
        BoardForm{}, " int nBoardNo = {}, int nMaxFrameCount = {},", nBoardNo, nMaxFrameCount);
}

// Retired raw-frame reads: they still wait for a read in progress.
extern "C" int KaLoReadCANRawFrame(int nBoardNo)
{
    return runChannelExport<CanRead>(QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
                                     [] { return static_cast<int>(ERR_FUNCTION_DEPRECATED); }, BoardForm{},
                                     " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoReadCANRawFrameEx(int nBoardNo, void*, int nMaxFrameCount)
{
    return runChannelExport<CanRead>(QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
                                     [] { return static_cast<int>(ERR_FUNCTION_DEPRECATED); }, BoardForm{},
                                     " int nBoardNo = {}, int nMaxFrameCount = {},", nBoardNo, nMaxFrameCount);
}

extern "C" int KaLoWriteCAN(int nBoardNo, PBOARD_CAN_FRAME pCanFrames, int nFrameCount, int* nSentFrameCount)
{
    return runChannelExport<CanWrite>(
        QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
        [&] { return paramCore().InternalWriteCAN(nBoardNo, pCanFrames, nFrameCount, nSentFrameCount); },
        BoardForm{}, " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoWriteCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME pCanFrames, int nFrameCount, int* nSentFrameCount)
{
    return runChannelExport<CanWrite>(
        QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
        [&] { return paramCore().InternalWriteCANEx(nBoardNo, pCanFrames, nFrameCount, nSentFrameCount); },
        BoardForm{}, " int nBoardNo = {}, int nFrameCount = {},", nBoardNo, nFrameCount);
}

extern "C" int KaLoErrorCntCAN(int nBoardNo, int nChannelNo, int* nErrorCount)
{
    return runChannelExport<CanErrorFree>(
        QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
        [&] { return paramCore().InternalErrorCntCAN(nBoardNo, nChannelNo, nErrorCount); }, BoardForm{},
        " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoFreeFramesCAN(int nBoardNo, int nFrameCount)
{
    return runChannelExport<CanErrorFree>(QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
                                          [&] { return paramCore().InternalFreeFramesCAN(nBoardNo, nFrameCount); },
                                          BoardForm{}, " int nBoardNo = {}, int nFrameCount = {},", nBoardNo,
                                          nFrameCount);
}

// The DMA UART exports log no result line for an exception, except the write.

extern "C" int KaLoOpenDmaUart(int nBoardNo)
{
    return runChannelExport<DmaUart>(QN_EXPORT_WHERE, nBoardNo, OnException::silent,
                                     [&] { return paramCore().InternalOpenDmaUart(nBoardNo); }, BoardForm{},
                                     " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoCloseDmaUart(int nBoardNo)
{
    return runChannelExport<DmaUart>(QN_EXPORT_WHERE, nBoardNo, OnException::silent,
                                     [&] { return paramCore().InternalCloseDmaUart(nBoardNo); }, BoardForm{},
                                     " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoStartDmaUart(int nBoardNo, int nChannelNo)
{
    return runChannelExport<DmaUart>(QN_EXPORT_WHERE, nBoardNo, OnException::silent,
                                     [&] { return paramCore().InternalStartDmaUart(nBoardNo, nChannelNo); },
                                     BoardForm{}, " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoStopDmaUart(int nBoardNo, int nChannelNo)
{
    return runChannelExport<DmaUart>(QN_EXPORT_WHERE, nBoardNo, OnException::silent,
                                     [&] { return paramCore().InternalStopDmaUart(nBoardNo, nChannelNo); },
                                     BoardForm{}, " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoReadDmaUartRawFrame(int nBoardNo, void** pRawItems, int* nItemCount)
{
    return runChannelExport<DmaUart>(
        QN_EXPORT_WHERE, nBoardNo, OnException::silent,
        [&] { return paramCore().InternalReadDmaUartRawFrame(nBoardNo, pRawItems, nItemCount); }, BoardForm{},
        " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoFreeDmaUartRawFrame(int nBoardNo, int nItemCount)
{
    return runChannelExport<DmaUart>(QN_EXPORT_WHERE, nBoardNo, OnException::silent,
                                     [&] { return paramCore().InternalFreeDmaUartRawFrame(nBoardNo, nItemCount); },
                                     BoardForm{}, " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoWriteDmaUart(int nBoardNo, PBOARD_UART_FRAME pFrames, int nFrameCount, int* nSentFrameCount)
{
    return runChannelExport<DmaUart>(
        QN_EXPORT_WHERE, nBoardNo, OnException::logResult,
        [&] { return paramCore().InternalWriteDmaUart(nBoardNo, 0, pFrames, nFrameCount, nSentFrameCount); },
        BoardForm{}, " int nBoardNo = {},", nBoardNo);
}

extern "C" int KaLoReadDmaUart(int nBoardNo, PBOARD_UART_FRAME pFrames, int nMaxFrameCount, int* nRealFrameCount)
{
    // The result line shows "<records read> / <maximum>" in place of the board.
    auto counts = [&](const ResultLine& line, int result) {
        const std::string text =
            nRealFrameCount != nullptr ? fmt::format("{} / {}", *nRealFrameCount, nMaxFrameCount) : std::string();
        return line.writeText(result, text.c_str(), "", "");
    };
    return runChannelExport<DmaUart>(
        QN_EXPORT_WHERE, nBoardNo, OnException::silent,
        [&] { return paramCore().ReadDmaUartData(nBoardNo, pFrames, nMaxFrameCount, nRealFrameCount); }, counts,
        " int nBoardNo = {},", nBoardNo);
}
