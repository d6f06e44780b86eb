#include "qorin_api/low_level_api/tirvo/tirvo_requests.h"

#include "qorin_api/low_level_api/tirvo/tirvo_device.h"
#include "qorin_api/low_level_api/tirvo/tirvo_status.h"
#include "qorin_api/low_level_api/unix/pci_request_core.h"

namespace {

// This driver's payload layouts (`dataType`) over the shared record.
enum TirvoDataType : int32_t {
    kTirvoNone = 1,
    kTirvoRegister = 2,
    kTirvoBuffer = 3,
    kTirvoCounters = 4,
    kTirvoGeneral = 5,
    kTirvoVersion = 6,
    kTirvoDmaControl = 9,
};

#define QN_AT(member, offset) static_assert(offsetof(DriverRequestArgs, payload.member) == (offset))
QN_AT(syncBuffer.addressLow, 8); // 3
QN_AT(syncBuffer.addressHigh, 12);
QN_AT(syncBuffer.scanSize, 16);
QN_AT(syncBuffer.blockSize, 20);
QN_AT(syncBuffer.blockCount, 24);
QN_AT(syncBuffer.bufferSelect, 28);
QN_AT(counters.bufferSelect, 8); // 4
QN_AT(counters.value, 12);
QN_AT(counters.high, 16);
QN_AT(words[3], 20);
QN_AT(text, 8);                     // 6
QN_AT(syncControl.bufferSelect, 8); // 9
#undef QN_AT

// Request 400 overflows the number field into the type field; the driver expects exactly this.
static_assert(driverRequestCode(400) == 0xC00A9B90);

bool refusedHandle(int64_t handle)
{
    return !TirvoIsValidHandle(handle);
}

uint32_t dmaControl(int64_t handle, uint32_t nr, int32_t bufferSelect)
{
    DriverRequestArgs args = pci_request::record(kTirvoDmaControl);
    args.payload.syncControl.bufferSelect = bufferSelect;
    return pci_request::send(handle, nr, args);
}

} // namespace

uint32_t TirvoSayHello(int64_t handle)
{
    if (refusedHandle(handle))
        return TWApiFixmeError;
    DriverRequestArgs args = pci_request::record(kTirvoNone);
    return pci_request::send(handle, 1, args);
}

uint32_t TirvoGetVersion(int64_t handle, char* buffer, size_t size)
{
    if (refusedHandle(handle) || buffer == nullptr || size < kVersionTextSize)
        return TWApiFixmeError;
    DriverRequestArgs args = pci_request::record(kTirvoVersion);
    const uint32_t status = pci_request::send(handle, 2, args);
    if (status == TWApiSuccess)
        std::memcpy(buffer, args.payload.text, kVersionTextSize);
    return status;
}

uint32_t TirvoBarSet(int64_t handle, uint32_t barIndex, uint32_t offset, uint32_t value)
{
    if (refusedHandle(handle))
        return TWApiFixmeError;
    DriverRequestArgs args = pci_request::record(kTirvoRegister);
    args.payload.reg = {barIndex, offset, value};
    return pci_request::send(handle, 10, args);
}

uint32_t TirvoBarGet(int64_t handle, uint32_t barIndex, uint32_t offset, uint32_t* value)
{
    if (refusedHandle(handle))
        return TWApiFixmeError;
    DriverRequestArgs args = pci_request::record(kTirvoRegister);
    args.payload.reg = {barIndex, offset, 0};
    const uint32_t status = pci_request::send(handle, 11, args);
    if (status == TWApiSuccess)
        pci_request::put(value, args.payload.reg.value);
    return status;
}

uint32_t TirvoDmaBufferSize(int64_t handle, int32_t bufferSelect, uint32_t* size)
{
    if (refusedHandle(handle))
        return TWApiFixmeError;
    DriverRequestArgs args = pci_request::record(kTirvoBuffer);
    args.payload.syncBuffer.bufferSelect = bufferSelect;
    const uint32_t status = pci_request::send(handle, 12, args);
    if (status == TWApiSuccess)
        pci_request::put(size, args.payload.syncBuffer.blockSize);
    return status;
}

uint32_t TirvoDmaBufferInit(int64_t handle, int32_t bufferSelect, uint64_t address, uint32_t scanSize,
                            uint32_t blockSize, uint32_t blockCount)
{
    if (refusedHandle(handle))
        return TWApiFixmeError;
    return pci_request::bufferInit(handle, 13, bufferSelect, address, scanSize, blockSize, blockCount);
}

uint32_t TirvoDmaAlloc(int64_t handle, int32_t bufferSelect)
{
    return dmaControl(handle, 14, bufferSelect);
}

uint32_t TirvoDmaClose(int64_t handle, int32_t bufferSelect)
{
    return dmaControl(handle, 15, bufferSelect);
}

uint32_t TirvoDmaStart(int64_t handle, int32_t bufferSelect)
{
    return dmaControl(handle, 16, bufferSelect);
}

uint32_t TirvoPrepareAcqStop(int64_t handle, int32_t bufferSelect)
{
    return dmaControl(handle, 17, bufferSelect);
}

uint32_t TirvoGetAvailSamples(int64_t handle, int32_t bufferSelect, uint32_t* count)
{
    return pci_request::counterGet(handle, 22, bufferSelect, count);
}

uint32_t TirvoSetFreeSamples(int64_t handle, int32_t bufferSelect, uint32_t count)
{
    return pci_request::counterSet(handle, 23, bufferSelect, count);
}

uint32_t TirvoGetCurStartPos(int64_t handle, int32_t bufferSelect, uint64_t* position)
{
    DriverRequestArgs args = pci_request::record(kTirvoCounters);
    args.payload.counters.bufferSelect = bufferSelect;
    const uint32_t status = pci_request::send(handle, 30, args);
    if (status == TWApiSuccess)
        pci_request::put(position, pci_request::join(args.payload.counters.value, args.payload.counters.high));
    return status;
}

uint32_t TirvoDmaBufferGetEditable(int64_t handle, int32_t bufferSelect, uint64_t* address, uint32_t* scanSize,
                                   uint32_t* blockSize, uint32_t* blockCount)
{
    if (refusedHandle(handle))
        return TWApiFixmeError;
    return pci_request::bufferDescription(handle, 34, bufferSelect, address, scanSize, blockSize, blockCount);
}

uint32_t TirvoWaitAvailSamples(int64_t handle, int32_t bufferSelect, uint32_t* count)
{
    return pci_request::waitCounter(handle, 36, bufferSelect, count, TWApiInterruptedSystemCall,
                                    "ioctl(TIRVO_SYNC_BUFFER_WAIT_AVAIL_SAMPLES)");
}

uint32_t TirvoGetStartTime(int64_t handle, uint64_t* startTime, uint64_t* second)
{
    if (refusedHandle(handle))
        return TWApiFixmeError;
    DriverRequestArgs args = pci_request::record(kTirvoGeneral);
    const uint32_t status = pci_request::send(handle, 50, args);
    if (status == TWApiSuccess) {
        const uint32_t* words = args.payload.words;
        pci_request::put(startTime, pci_request::join(words[1], words[0])); // high word first
        pci_request::put(second, words[2]);
    }
    return status;
}

uint32_t TirvoRequest200(int64_t handle, uint64_t value, int32_t word, int8_t signedByte)
{
    DriverRequestArgs args = pci_request::record(kTirvoGeneral);
    uint32_t* words = args.payload.words;
    words[0] = pci_request::low(value);
    words[1] = pci_request::high(value);
    words[2] = static_cast<uint32_t>(word);
    words[3] = static_cast<uint32_t>(int32_t {signedByte});
    return pci_request::send(handle, 200, args);
}

uint32_t TirvoRequest201(int64_t handle, uint32_t first, uint32_t second)
{
    DriverRequestArgs args = pci_request::record(kTirvoCounters);
    args.payload.words[0] = first;
    args.payload.words[1] = second;
    return pci_request::send(handle, 201, args);
}

uint32_t TirvoRequest201Ex(int64_t handle, uint32_t first, uint32_t second, uint32_t third)
{
    DriverRequestArgs args = pci_request::record(kTirvoCounters);
    uint32_t* words = args.payload.words;
    words[0] = first;
    words[1] = 0x8000;
    words[2] = second;
    words[3] = third;
    return pci_request::send(handle, 201, args);
}

uint32_t TirvoRequest202(int64_t handle)
{
    DriverRequestArgs args = pci_request::record(kTirvoCounters);
    return pci_request::send(handle, 202, args);
}

uint32_t TirvoRequest203(int64_t handle, int32_t bufferSelect, uint64_t* address)
{
    DriverRequestArgs args = pci_request::record(kTirvoBuffer);
    args.payload.syncBuffer.bufferSelect = bufferSelect;
    const uint32_t status = pci_request::send(handle, 203, args);
    if (status == TWApiSuccess) {
        const auto& b = args.payload.syncBuffer;
        pci_request::put(address, pci_request::join(b.addressLow, b.addressHigh));
    }
    return status;
}

uint32_t TirvoRequest400(int64_t handle)
{
    DriverRequestArgs args = pci_request::record(kTirvoGeneral);
    return pci_request::send(handle, 400, args);
}
