/*
 * Carries acquisition, DMA setup, CAN, UART and RAM partition calls to the backend chosen by the
 * device handle. Arguments that need it are checked or repacked first: memory descriptions become
 * an address and sizes, CAN settings become register words, and a board frame becomes a
 * CanTxFrame. CAN and UART reads share one pair of helpers, which tell the streams apart by number
 * alone. Otherwise the backend's status is returned as it is.
 */
#include "qorin_api/low_level_api/device_functions.h"

#include "qorin_api/log/api_trace.h"

#include <algorithm>

namespace {

constexpr uint8_t kHighestCanChannel = 3;
constexpr uint32_t kMaxCanDataLength = 8;

// Both macros rely on the parameter names hDevice and nChannelNo of the function around them, and
// are undefined at the end.
#define QN_TRACE_HANDLE() QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{},", fmt::ptr(hDevice))
#define QN_TRACE_CHANNEL()                                                                                \
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, int nChannelNo = {},", fmt::ptr(hDevice), nChannelNo)

uint64_t addressOf(const DmaMemoryDescription& memory)
{
    // The pointer passes through uintptr_t so that it widens to 64 bits without sign extension on
    // a 32-bit build.
    return reinterpret_cast<uintptr_t>(memory.memory);
}

} // namespace

uint32_t DevAcqStart(void* hDevice)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).acqStart(hDevice);
}

uint32_t DevPrepareAcqStop(void* hDevice)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).prepareAcqStop(hDevice);
}

uint32_t DevFinishAcqStop(void* hDevice)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).finishAcqStop(hDevice);
}

uint32_t DevAcqGetStartTime(void* hDevice, DevAcqStartTime* start)
{
    QN_TRACE_HANDLE();
    int64_t startTime = 0;
    int64_t second = 0;
    // An empty result is told apart from a status: it is reported as success with *start
    // untouched. Callers who need to know whether a time arrived must preset the record.
    const std::optional<uint32_t> status = deviceBackendFor(hDevice).acqGetStartTime(hDevice, &startTime, &second);
    if (!status)
        return ApiSuccess;
    // Runs for any status the backend gave, failures included; the record then holds 0 for
    // whatever the backend did not write.
    if (start != nullptr) {
        start->start = startTime;
        // Only this field is scaled, by whole-number division: 2500 becomes 2.
        start->second = second / 1000;
    }
    return *status;
}

uint32_t devInitDma(void* hDevice, int stream, const DmaMemoryDescription* memory)
{
    QN_TRACE_HANDLE();
    if (memory == nullptr)
        return ApiNullParam;
    // The size passed on is four times the description's count, so 1024 goes out as 4096, while
    // the block number goes unchanged. devInitTxBuffer() does the same with a channel in place of
    // the stream.
    return deviceBackendFor(hDevice).initDma(hDevice, stream, addressOf(*memory), memory->count * 4, memory->blocks);
}

uint32_t devInitTxBuffer(void* hDevice, int channel, const DmaMemoryDescription* memory)
{
    QN_TRACE_HANDLE();
    if (memory == nullptr)
        return ApiNullParam;
    return deviceBackendFor(hDevice).initTxBuffer(hDevice, channel, addressOf(*memory), memory->count * 4, memory->blocks);
}

uint32_t DevSetPXICanNumberOfChannels(void* hDevice, int stream, int count)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).setPXICanNumberOfChannels(hDevice, stream, count);
}

uint32_t DevSetPXIUARTBackend(void* hDevice, int value)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).setPXIUARTBackend(hDevice, value);
}

uint32_t DevOpenPxiCan(void* hDevice, int stream)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).openPxiCan(hDevice, stream);
}

uint32_t DevClosePxiCan(void* hDevice, int stream)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).closePxiCan(hDevice, stream);
}

uint32_t DevStartPxiCan(void* hDevice, int stream, int nChannelNo)
{
    QN_TRACE_CHANNEL();
    return deviceBackendFor(hDevice).startPxiCan(hDevice, stream, nChannelNo);
}

uint32_t DevStopPxiCan(void* hDevice, int stream, int nChannelNo)
{
    QN_TRACE_CHANNEL();
    return deviceBackendFor(hDevice).stopPxiCan(hDevice, stream, nChannelNo);
}

uint32_t DevSetPropPxiCan(void* hDevice, int stream, int nChannelNo, const QorinCanChannelSettings* settings)
{
    QN_TRACE_CHANNEL();
    if (settings == nullptr)
        return ApiNullParam;
    CanChannelConfig config;
    // cnf1 fills the low byte and cnf2 the high byte: 0x01 and 0x90 give 0x9001.
    config.cnf12 = static_cast<uint16_t>(settings->cnf1 | (settings->cnf2 << 8));
    config.cnf3 = settings->cnf3;
    config.listenOnly = settings->listenOnly;
    config.loopback = settings->loopback;
    // The cast makes one comparison enough for both ends: -1 turns into 0xFFFFFFFF and is refused
    // along with everything above 2.
    config.syncCounter = static_cast<uint32_t>(settings->syncCounter);
    if (config.syncCounter > 2)
        return ApiCANBadCounter;
    // The backend gets both the caller's settings and the packed form, so a field added to one may
    // need adding to the other.
    return deviceBackendFor(hDevice).setPropPxiCan(hDevice, stream, nChannelNo, *settings, config);
}

uint32_t DevCanWrite(void* hDevice, int stream, bool sendFlag, const BOARD_CAN_FRAME* frame)
{
    QN_TRACE_HANDLE();
    if (frame == nullptr)
        return ApiNullParam;
    // These two checks must precede build(), which reports no errors: channel 4 would yield a
    // control word without a channel bit, and a length of 9 would keep the 9 while copying only 8
    // bytes.
    if (frame->channel > kHighestCanChannel)
        return ApiInvalidChannelNo;
    if (frame->dataLength > kMaxCanDataLength)
        return ApiInvalidValue;
    const CanTxFrame txFrame = CanTxFrame::build(frame->channel, frame->extended != 0, frame->errorFrame != 0, sendFlag,
                                                 frame->identifier, frame->dataLength, frame->data);
    return deviceBackendFor(hDevice).canWrite(hDevice, stream, txFrame);
}

uint32_t DevOpenDmaUart(void* hDevice, int value)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).openDmaUart(hDevice, value);
}

uint32_t DevStartDmaUart(void* hDevice, int stream)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).startDmaUart(hDevice, stream);
}

uint32_t DevStopDmaUart(void* hDevice, int stream)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).stopDmaUart(hDevice, stream);
}

uint32_t DevCloseDmaUart(void* hDevice)
{
    QN_TRACE_HANDLE();
    // Closing reaches no backend and succeeds for any handle.
    return ApiSuccess;
}

uint32_t _async_read(void* hDevice, int stream, uint32_t* start, uint32_t* count, uint32_t maxCount)
{
    QN_TRACE_HANDLE();
    // Locals take the result so that a failed read leaves the caller's *start and *count alone.
    // Either pointer may be null.
    uint32_t first = 0;
    uint32_t available = 0;
    const uint32_t status = deviceBackendFor(hDevice).asyncRead(hDevice, stream, &first, &available);
    if (status != ApiSuccess)
        return status;
    if (start != nullptr)
        *start = first;
    // A maxCount of 0 means no limit. With 500 available, a maxCount of 128 reports 128 and a
    // maxCount of 0 reports 500. The cap changes only the reported number; nothing is released
    // here.
    if (count != nullptr)
        *count = maxCount != 0 ? std::min(available, maxCount) : available;
    return ApiSuccess;
}

uint32_t _async_set_free_sample_count(void* hDevice, int stream, uint32_t count)
{
    QN_TRACE_HANDLE();
    return deviceBackendFor(hDevice).asyncSetFreeSampleCount(hDevice, stream, count);
}

uint32_t DevCanRead(void* hDevice, int stream, uint32_t* start, uint32_t* count, uint32_t maxCount)
{
    // Adds no trace of its own, as the shared helper already opens one. DevUartRead() makes the
    // identical call, so the stream number must name the right kind of port.
    return _async_read(hDevice, stream, start, count, maxCount);
}

uint32_t DevUartRead(void* hDevice, int stream, uint32_t* start, uint32_t* count, uint32_t maxCount)
{
    return _async_read(hDevice, stream, start, count, maxCount);
}

uint32_t DevCanSetFreeSampleCount(void* hDevice, int stream, uint32_t count)
{
    return _async_set_free_sample_count(hDevice, stream, count);
}

uint32_t DevUartSetFreeSampleCount(void* hDevice, int stream, uint32_t count)
{
    return _async_set_free_sample_count(hDevice, stream, count);
}

uint32_t DevSetPollTimeMs(void* hDevice, int stream, int pollTimeMs)
{
    // From here to the end the functions open no trace scope, so their calls leave no entry from
    // this layer.
    return deviceBackendFor(hDevice).setPollTimeMs(hDevice, stream, pollTimeMs);
}

uint32_t DevCanTxGetFramesBuffAvail(void* hDevice, int channel, uint32_t* frames)
{
    // A null pointer is refused before the count is zeroed. The zeroing means that a backend which
    // fails without writing reports no room rather than an old number.
    if (frames == nullptr)
        return ApiNullParam;
    *frames = 0;
    return deviceBackendFor(hDevice).canTxGetFramesBuffAvail(hDevice, channel, frames);
}

uint32_t DevCanTxGetWritePtr(void* hDevice, int channel, void** writePtr)
{
    // Cleared in the same way, so a caller sees null instead of a stale pointer if the backend
    // writes none.
    if (writePtr == nullptr)
        return ApiNullParam;
    *writePtr = nullptr;
    return deviceBackendFor(hDevice).canTxGetWritePtr(hDevice, channel, writePtr);
}

uint32_t DevCanTxCommitFrames(void* hDevice, int channel, int count)
{
    // The count is passed on unchecked, zero and negative values included, so any range check is
    // left to the backend.
    return deviceBackendFor(hDevice).canTxCommitFrames(hDevice, channel, count);
}

uint32_t DevCanTxStart(void* hDevice, int channel)
{
    return deviceBackendFor(hDevice).canTxStart(hDevice, channel);
}

uint32_t DevCanTxStop(void* hDevice, int channel)
{
    return deviceBackendFor(hDevice).canTxStop(hDevice, channel);
}

uint32_t DevSetRamPartition(void* hDevice, int fpgaIndex, int start, uint32_t end)
{
    // Start is signed and end unsigned, and their order is not compared here.
    return deviceBackendFor(hDevice).setRamPartition(hDevice, fpgaIndex, start, end);
}

#undef QN_TRACE_HANDLE
#undef QN_TRACE_CHANNEL
