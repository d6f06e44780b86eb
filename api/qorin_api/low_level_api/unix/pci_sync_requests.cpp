#include "qorin_api/low_level_api/unix/pci_requests.h"

#include "qorin_api/low_level_api/unix/pci_request_core.h"

#include <cerrno>

namespace {

uint32_t withoutArguments(int64_t handle, uint32_t nr)
{
    DriverRequestArgs args = pci_request::record(kDataNone);
    return pci_request::send(handle, nr, args);
}

uint32_t generalValue(int64_t handle, uint32_t nr, uint32_t value)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    args.payload.words[0] = value;
    return pci_request::send(handle, nr, args);
}

// +8 in, +12 back to an optional result.
uint32_t generalWithResult(int64_t handle, uint32_t nr, uint32_t value, int32_t* result)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    args.payload.words[0] = value;
    const uint32_t status = pci_request::send(handle, nr, args);
    if (status == ApiSuccess)
        pci_request::put(result, args.payload.words[1]);
    return status;
}

uint32_t byteRead(int64_t handle, uint32_t nr, uint8_t* byte)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    const uint32_t status = pci_request::send(handle, nr, args);
    if (status == ApiSuccess)
        pci_request::put(byte, args.payload.words[0] & 0xFF);
    return status;
}

uint32_t syncControl(int64_t handle, uint32_t nr, int32_t bufferSelect)
{
    DriverRequestArgs args = pci_request::record(kDataSyncControl);
    args.payload.syncControl.bufferSelect = bufferSelect;
    return pci_request::send(handle, nr, args);
}

// The two waits block in the driver.
uint32_t counterWait(int64_t handle, uint32_t nr, int32_t bufferSelect, uint32_t* value)
{
    return pci_request::waitCounter(handle, nr, bufferSelect, value, ApiInterruptedSystemCall,
                                    "ioctl(QORIN_BUFFER_WAIT_AVAIL_SAMPLES)");
}

uint32_t versionText(int64_t handle, uint32_t nr, char* buffer, size_t size)
{
    if (buffer == nullptr || size < kVersionTextSize)
        return ApiFixmeError;
    DriverRequestArgs args = pci_request::record(kDataVersion);
    const uint32_t status = pci_request::send(handle, nr, args);
    if (status == ApiSuccess)
        std::memcpy(buffer, args.payload.text, kVersionTextSize);
    return status;
}

uint32_t flashTransfer(int64_t handle, uint32_t nr, uint32_t flashAddress, const void* hostBuffer, uint32_t length)
{
    DriverRequestArgs args = pci_request::record(kDataFlash);
    const auto address = reinterpret_cast<uintptr_t>(hostBuffer);
    args.payload.flash = {pci_request::low(address), pci_request::high(address), flashAddress, length};
    return pci_request::send(handle, nr, args);
}

} // namespace

uint32_t PciSayHello(int64_t handle)
{
    return withoutArguments(handle, 1);
}

uint32_t PciI2cSetClocksource(int64_t handle, uint32_t clockSource, int32_t* result)
{
    return generalWithResult(handle, 2, clockSource, result);
}

uint32_t PciI2cWritebyteStartnostop(int64_t handle, uint8_t byte, int32_t* result)
{
    return generalWithResult(handle, 3, byte, result);
}

uint32_t PciI2cWritebyteNostartnostop(int64_t handle, uint8_t byte)
{
    return generalValue(handle, 4, byte);
}

uint32_t PciI2cWritebyteNostartstop(int64_t handle, uint8_t byte)
{
    return generalValue(handle, 5, byte);
}

uint32_t PciI2cReadbyteNostartnostop(int64_t handle, uint8_t* byte)
{
    return byteRead(handle, 6, byte);
}

uint32_t PciI2cReadbyteNostartstop(int64_t handle, uint8_t* byte)
{
    return byteRead(handle, 7, byte);
}

uint32_t PciI2cSetHangcheckTimeout(int64_t handle, uint32_t timeout)
{
    return generalValue(handle, 9, timeout);
}

uint32_t PciBarSet(int64_t handle, uint32_t barIndex, uint32_t offset, uint32_t value)
{
    DriverRequestArgs args = pci_request::record(kDataRegister);
    args.payload.reg = {barIndex, offset, value};
    return pci_request::send(handle, 10, args);
}

uint32_t PciBarGet(int64_t handle, uint32_t barIndex, uint32_t offset, uint32_t* value)
{
    DriverRequestArgs args = pci_request::record(kDataRegister);
    args.payload.reg.barIndex = barIndex;
    args.payload.reg.offset = offset;
    const uint32_t status = pci_request::send(handle, 11, args);
    if (status == ApiSuccess)
        pci_request::put(value, args.payload.reg.value);
    return status;
}

uint32_t PciPciBoardReset(int64_t handle)
{
    return withoutArguments(handle, 12);
}

uint32_t PciSyncDmaBufferInit(int64_t handle, int32_t bufferSelect, uint64_t buffer, uint32_t scanSize,
                              uint32_t blockSize, uint32_t blockCount)
{
    return pci_request::bufferInit(handle, 13, bufferSelect, buffer, scanSize, blockSize, blockCount);
}

uint32_t PciSyncDmaAlloc(int64_t handle, int32_t bufferSelect)
{
    return syncControl(handle, 14, bufferSelect);
}

uint32_t PciSyncDmaPartialClose(int64_t handle, int32_t bufferSelect)
{
    return syncControl(handle, 15, bufferSelect);
}

uint32_t PciSyncDmaStart(int64_t handle, int32_t bufferSelect)
{
    return syncControl(handle, 16, bufferSelect);
}

uint32_t PciSyncBufferGetAvailSamples(int64_t handle, int32_t bufferSelect, uint32_t* count)
{
    return pci_request::counterGet(handle, 22, bufferSelect, count);
}

uint32_t PciSyncBufferSetFreeSamples(int64_t handle, int32_t bufferSelect, uint32_t count)
{
    return pci_request::counterSet(handle, 23, bufferSelect, count);
}

uint32_t PciSyncFinishAcqStop(int64_t handle)
{
    return syncControl(handle, 27, 0);
}

uint32_t PciSyncBufferGetCurStartPos(int64_t handle, int32_t bufferSelect, uint64_t* position)
{
    DriverRequestArgs args = pci_request::record(kDataCounters);
    args.payload.counters.bufferSelect = bufferSelect;
    const uint32_t status = pci_request::send(handle, 30, args);
    if (status == ApiSuccess)
        pci_request::put(position, pci_request::join(args.payload.counters.value, args.payload.counters.high));
    return status;
}

uint32_t PciSyncDmaBufferGetEditable(int64_t handle, int32_t bufferSelect, uint64_t* buffer, uint32_t* scanSize,
                                     uint32_t* blockSize, uint32_t* blockCount)
{
    return pci_request::bufferDescription(handle, 34, bufferSelect, buffer, scanSize, blockSize, blockCount);
}

uint32_t PciSyncBufferWaitAvailSamples(int64_t handle, int32_t bufferSelect, uint32_t* count)
{
    return counterWait(handle, 36, bufferSelect, count);
}

uint32_t PciSyncDmaInjectHwOverflow(int64_t handle, int32_t bufferSelect)
{
    return syncControl(handle, 43, bufferSelect);
}

uint32_t PciSyncDmaBufferGetLive(int64_t handle, int32_t bufferSelect, uint64_t* buffer, uint32_t* scanSize,
                                 uint32_t* blockSize, uint32_t* blockCount)
{
    return pci_request::bufferDescription(handle, 70, bufferSelect, buffer, scanSize, blockSize, blockCount);
}

uint32_t PciSyncDmaClearOverflow(int64_t handle, int32_t bufferSelect)
{
    return syncControl(handle, 71, bufferSelect);
}

uint32_t PciSyncBufferGetFreeMem(int64_t handle, int32_t bufferSelect, uint32_t* freeMem)
{
    return pci_request::counterGet(handle, 117, bufferSelect, freeMem);
}

uint32_t PciSyncBufferWaitFreeMem(int64_t handle, int32_t bufferSelect, uint32_t* freeMem)
{
    return counterWait(handle, 118, bufferSelect, freeMem);
}

uint32_t PciSyncBufferCommitSamples(int64_t handle, int32_t bufferSelect, uint32_t count)
{
    return pci_request::counterSet(handle, 119, bufferSelect, count);
}

uint32_t PciSyncDmaCompletedTest(int64_t handle, int32_t bufferSelect)
{
    return pci_request::counterGet(handle, 120, bufferSelect, static_cast<uint32_t*>(nullptr));
}

uint32_t PciSyncBufferGetBoardMemFree(int64_t handle, int32_t bufferSelect, uint32_t* freeMem)
{
    return pci_request::counterGet(handle, 121, bufferSelect, freeMem);
}

uint32_t PciSyncBufferGetBoardMemSize(int64_t handle, int32_t bufferSelect, uint32_t* size)
{
    return pci_request::counterGet(handle, 122, bufferSelect, size);
}

uint32_t PciSyncInjectThresholdIrq(int64_t handle)
{
    return withoutArguments(handle, 89);
}

uint32_t PciOsTestUdelay(int64_t handle, uint32_t value)
{
    return generalValue(handle, 63, value);
}

uint32_t PciOsTestSpinlockLockUnlock(int64_t handle)
{
    return withoutArguments(handle, 64);
}

uint32_t PciOsTestMutexLockUnlock(int64_t handle)
{
    return withoutArguments(handle, 65);
}

uint32_t PciOsTestWaitForTimer(int64_t handle, uint32_t value)
{
    return generalValue(handle, 66, value);
}

uint32_t PciOsTestUserMemoryAccess(int64_t handle, uint64_t address, int32_t value, int8_t signedByte)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    args.payload.words[0] = pci_request::low(address);
    args.payload.words[1] = pci_request::high(address);
    args.payload.words[2] = static_cast<uint32_t>(value);
    args.payload.words[3] = static_cast<uint32_t>(int32_t {signedByte});
    return pci_request::send(handle, 69, args);
}

uint32_t PciOsTestCrash(int64_t handle)
{
    return withoutArguments(handle, 116);
}

uint32_t PciInsertLogMarker(int64_t handle, uint32_t marker)
{
    return generalValue(handle, 83, marker);
}

uint32_t PciGetVersionInfoApiVersion(int64_t handle, char* buffer, size_t size)
{
    return versionText(handle, 72, buffer, size);
}

uint32_t PciGetVersionInfoDescription(int64_t handle, char* buffer, size_t size)
{
    return versionText(handle, 73, buffer, size);
}

uint32_t PciGetVersionInfoHgRev(int64_t handle, char* buffer, size_t size)
{
    return versionText(handle, 76, buffer, size);
}

uint32_t PciGetVersionInfoHgHashShort(int64_t handle, char* buffer, size_t size)
{
    return versionText(handle, 78, buffer, size);
}

uint32_t PciGetPciLocation(int64_t handle, uint8_t (*location)[16])
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    const uint32_t status = pci_request::send(handle, 81, args);
    if (status == ApiSuccess && location != nullptr)
        std::memcpy(*location, args.payload.bytes, sizeof *location);
    return status;
}

uint32_t PciAvalonWriteFirmwareFlash(int64_t handle, uint32_t flashAddress, const void* source, uint32_t length)
{
    return flashTransfer(handle, 90, flashAddress, source, length);
}

uint32_t PciAvalonReadFirmwareFlash(int64_t handle, uint32_t flashAddress, void* destination, uint32_t length)
{
    return flashTransfer(handle, 91, flashAddress, destination, length);
}

uint32_t PciAvalonSetRamPartition(int64_t handle, int32_t first, int32_t second, int32_t third)
{
    DriverRequestArgs args = pci_request::record(kDataRamPartition);
    args.payload.ramPartition = {{first, second, third}};
    return pci_request::send(handle, 131, args);
}
