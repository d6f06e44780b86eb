/*
 * Forwards DMA and sample-buffer calls to the device backend that belongs to a handle. The
 * functions come in two forms: one takes the device handle directly, the other takes a board
 * number and lets byBoardNumber() fetch the handle from the device table. Both check the buffer
 * selector before a backend is chosen, and answer ApiFailed when it is out of range. Past that
 * check the backend's status goes back to the caller unchanged.
 */
#include "qorin_api/low_level_api/device_functions.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_table.h"

namespace {

// Negative selectors fail as well: they are compared as unsigned.
bool isBufferSelect(int buffer_select)
{
    return static_cast<unsigned>(buffer_select) <= BS_BUFFER1;
}

// The handle of a board's record; null for a number outside the table.
bool boardHandle(int nBoardNo, void*& handle)
{
    // On failure the caller's handle keeps its value. Success says only that the record exists;
    // the handle stored in it may still be null.
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record == nullptr)
        return false;
    handle = record->DrvHandle;
    return true;
}

// Board-number form with a result: selector, then record, then the backend.
template <class Operation>
uint32_t byBoardNumber(int nBoardNo, int buffer_select, Operation operation)
{
    // The selector is tested first, so a bad one costs no table lookup. A bad selector and an
    // unknown board give the same ApiFailed, and callers cannot tell them apart. The operation
    // runs at most once, before this function returns, which is why the lambdas below may capture
    // their arguments by reference.
    void* handle = nullptr;
    if (!isBufferSelect(buffer_select) || !boardHandle(nBoardNo, handle))
        return ApiFailed;
    return operation(deviceBackendFor(handle), handle);
}

// Both macros pick up hDevice, nBoardNo and buffer_select by name from the function they stand in,
// so a parameter renamed there breaks the build. They are undefined again at the end.
#define QN_TRACE_BUFFER()                                                                                 \
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, int buffer_select = {},", fmt::ptr(hDevice), buffer_select)
#define QN_TRACE_BOARD()                                                                                  \
    QORIN_TRACE_SCOPE(2, " int nBoardNo = {}, int buffer_select = {},", nBoardNo, buffer_select)

} // namespace

uint32_t devDmaBufferSize(void* hDevice, int buffer_select, uint32_t* buffer_size)
{
    // For buffer_size the trace shows the pointer cut to an int, not a size, since none has been
    // read yet.
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, int buffer_select = {}, uint32 buffer_size = {},", fmt::ptr(hDevice),
                      buffer_select, static_cast<int>(reinterpret_cast<uintptr_t>(buffer_size)));
    if (!isBufferSelect(buffer_select))
        return ApiFailed;
    // Cleared before the call, so a backend that fails without writing leaves 0 and not an old
    // size. A refused selector returns earlier and leaves the value alone.
    if (buffer_size != nullptr)
        *buffer_size = 0;
    return deviceBackendFor(hDevice).dmaBufferSize(hDevice, buffer_select, buffer_size);
}

uint32_t devDmaBufferInit(void* hDevice, int buffer_select, uint64_t nBuffer, uint32_t scanSize, uint32_t blockSize,
                          uint32_t nBlockCount)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, int buffer_select = {}, uint64 nBuffer = 0x{:016X}, uint32 nBlockCount = {},",
                      fmt::ptr(hDevice), buffer_select, nBuffer, static_cast<int>(nBlockCount));
    if (!isBufferSelect(buffer_select))
        return ApiFailed;
    return deviceBackendFor(hDevice).dmaBufferInit(hDevice, buffer_select, nBuffer, scanSize, blockSize, nBlockCount);
}

uint32_t devDmaBufferGet(void* hDevice, int buffer_select, uint64_t* nBuffer, uint32_t* scanSize, uint32_t* blockSize,
                         uint32_t* nBlockCount)
{
    QORIN_TRACE_SCOPE(2, " void* hDevice = 0x{}, int buffer_select = {}, uint64 nBuffer = 0x{:016X}, uint32 nBlockCount = {},",
                      fmt::ptr(hDevice), buffer_select, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(nBuffer)),
                      static_cast<int>(reinterpret_cast<uintptr_t>(nBlockCount)));
    if (!isBufferSelect(buffer_select))
        return ApiFailed;
    // The address goes through a local, so nBuffer changes only on success and may be null. The
    // other three pointers go to the backend as they are, and what happens to them on failure is
    // up to it.
    uint64_t address = 0;
    const uint32_t status = deviceBackendFor(hDevice).dmaBufferGet(hDevice, buffer_select, &address, scanSize, blockSize, nBlockCount);
    if (status == ApiSuccess && nBuffer != nullptr)
        *nBuffer = address;
    return status;
}

uint32_t DevDmaOpen(void* hDevice, int buffer_select)
{
    QN_TRACE_BUFFER();
    // The selector decides before deviceBackendFor() is evaluated, so a bad one reaches no
    // backend. The other handle forms with a conditional return work the same way.
    return isBufferSelect(buffer_select) ? deviceBackendFor(hDevice).dmaOpen(hDevice, buffer_select) : ApiFailed;
}

uint32_t DevDmaClose(void* hDevice, int buffer_select)
{
    QN_TRACE_BUFFER();
    return isBufferSelect(buffer_select) ? deviceBackendFor(hDevice).dmaClose(hDevice, buffer_select) : ApiFailed;
}

uint32_t DevDmaStart(void* hDevice, int buffer_select)
{
    QN_TRACE_BUFFER();
    return isBufferSelect(buffer_select) ? deviceBackendFor(hDevice).dmaStart(hDevice, buffer_select) : ApiFailed;
}

uint32_t DevGetAvailSampleCount(int nBoardNo, int buffer_select, uint32_t* count)
{
    QN_TRACE_BOARD();
    return byBoardNumber(nBoardNo, buffer_select, [&](IfDeviceBackend& backend, void* handle) {
        return backend.getAvailSampleCount(handle, buffer_select, count);
    });
}

uint32_t DevWaitAvailSampleCount(int nBoardNo, int buffer_select, uint32_t* count)
{
    QN_TRACE_BOARD();
    // Differs from DevGetAvailSampleCount() only in the backend method called; any waiting happens
    // inside the backend, while the trace scope is still open.
    return byBoardNumber(nBoardNo, buffer_select, [&](IfDeviceBackend& backend, void* handle) {
        return backend.waitAvailSampleCount(handle, buffer_select, count);
    });
}

uint32_t DevSetFreeSampleCount(void* hDevice, int buffer_select, uint32_t count)
{
    QN_TRACE_BUFFER();
    return isBufferSelect(buffer_select) ? deviceBackendFor(hDevice).setFreeSampleCount(hDevice, buffer_select, count) : ApiFailed;
}

uint32_t DevGetCurrentStartPos(void* hDevice, int buffer_select, uint64_t* position)
{
    QN_TRACE_BUFFER();
    // The position pointer is handed on unchecked and is not cleared first, so after ApiFailed
    // from the selector test it still holds the caller's old value.
    return isBufferSelect(buffer_select) ? deviceBackendFor(hDevice).getCurrentStartPos(hDevice, buffer_select, position)
                                         : ApiFailed;
}

uint32_t DevClearBufferError(void* hDevice, int buffer_select)
{
    QN_TRACE_BUFFER();
    return isBufferSelect(buffer_select) ? deviceBackendFor(hDevice).clearBufferError(hDevice, buffer_select) : ApiFailed;
}

uint32_t DevGetBufferFreeMem(int nBoardNo, int buffer_select, uint32_t* freeMem)
{
    QN_TRACE_BOARD();
    return byBoardNumber(nBoardNo, buffer_select, [&](IfDeviceBackend& backend, void* handle) {
        return backend.getBufferFreeMem(handle, buffer_select, freeMem);
    });
}

uint32_t DevWaitBufferFreeMem(int nBoardNo, int buffer_select, uint32_t* freeMem)
{
    QN_TRACE_BOARD();
    return byBoardNumber(nBoardNo, buffer_select, [&](IfDeviceBackend& backend, void* handle) {
        return backend.waitBufferFreeMem(handle, buffer_select, freeMem);
    });
}

uint32_t DevGetBufferCommitSamples(int nBoardNo, int buffer_select, uint32_t count)
{
    QN_TRACE_BOARD();
    // Despite the Get in the name, count goes in by value and only the status comes back.
    return byBoardNumber(nBoardNo, buffer_select, [&](IfDeviceBackend& backend, void* handle) {
        return backend.getBufferCommitSamples(handle, buffer_select, count);
    });
}

uint32_t DevGetBoardFreeMem(int nBoardNo, int buffer_select, uint32_t* freeMem)
{
    QN_TRACE_BOARD();
    // This and DevGetBoardMemSize() take a selector as well, although they ask about the board,
    // and a bad one fails them too.
    return byBoardNumber(nBoardNo, buffer_select, [&](IfDeviceBackend& backend, void* handle) {
        return backend.getBoardFreeMem(handle, buffer_select, freeMem);
    });
}

uint32_t DevGetBoardMemSize(int nBoardNo, int buffer_select, uint32_t* size)
{
    QN_TRACE_BOARD();
    return byBoardNumber(nBoardNo, buffer_select, [&](IfDeviceBackend& backend, void* handle) {
        return backend.getBoardMemSize(handle, buffer_select, size);
    });
}

#undef QN_TRACE_BUFFER
#undef QN_TRACE_BOARD
