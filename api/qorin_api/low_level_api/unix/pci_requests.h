#pragma once

#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/low_level_api/can_tx_frame.h"

#include <cstddef>
#include <cstdint>

// The descriptor that a device backend's handle carries in its bits.
inline int64_t descriptorOf(void* handle)
{
    return reinterpret_cast<intptr_t>(handle);
}

// One function per board driver request: each fills a zeroed DriverRequestArgs, sends it on
// the handle and answers the driver's status (770 when the call itself fails). Results reach
// the caller's pointers only on 512; null result pointers are skipped.

uint32_t PciSayHello(int64_t handle);
uint32_t PciI2cSetClocksource(int64_t handle, uint32_t clockSource, int32_t* result);
uint32_t PciI2cWritebyteStartnostop(int64_t handle, uint8_t byte, int32_t* result);
uint32_t PciI2cWritebyteNostartnostop(int64_t handle, uint8_t byte);
uint32_t PciI2cWritebyteNostartstop(int64_t handle, uint8_t byte);
uint32_t PciI2cReadbyteNostartnostop(int64_t handle, uint8_t* byte);
uint32_t PciI2cReadbyteNostartstop(int64_t handle, uint8_t* byte);
uint32_t PciI2cSetHangcheckTimeout(int64_t handle, uint32_t timeout);
uint32_t PciBarSet(int64_t handle, uint32_t barIndex, uint32_t offset, uint32_t value);
uint32_t PciBarGet(int64_t handle, uint32_t barIndex, uint32_t offset, uint32_t* value);
uint32_t PciPciBoardReset(int64_t handle);

uint32_t PciSyncDmaBufferInit(int64_t handle, int32_t bufferSelect, uint64_t buffer, uint32_t scanSize,
                              uint32_t blockSize, uint32_t blockCount);
uint32_t PciSyncDmaAlloc(int64_t handle, int32_t bufferSelect);
uint32_t PciSyncDmaPartialClose(int64_t handle, int32_t bufferSelect);
uint32_t PciSyncDmaStart(int64_t handle, int32_t bufferSelect);
uint32_t PciSyncBufferGetAvailSamples(int64_t handle, int32_t bufferSelect, uint32_t* count);
uint32_t PciSyncBufferSetFreeSamples(int64_t handle, int32_t bufferSelect, uint32_t count);
uint32_t PciSyncFinishAcqStop(int64_t handle);
uint32_t PciSyncBufferGetCurStartPos(int64_t handle, int32_t bufferSelect, uint64_t* position);
uint32_t PciSyncDmaBufferGetEditable(int64_t handle, int32_t bufferSelect, uint64_t* buffer, uint32_t* scanSize,
                                     uint32_t* blockSize, uint32_t* blockCount);
// Blocks in the driver; 784 when the wait was interrupted (reported on standard error).
uint32_t PciSyncBufferWaitAvailSamples(int64_t handle, int32_t bufferSelect, uint32_t* count);
uint32_t PciSyncDmaInjectHwOverflow(int64_t handle, int32_t bufferSelect);
uint32_t PciSyncDmaBufferGetLive(int64_t handle, int32_t bufferSelect, uint64_t* buffer, uint32_t* scanSize,
                                 uint32_t* blockSize, uint32_t* blockCount);
uint32_t PciSyncDmaClearOverflow(int64_t handle, int32_t bufferSelect);
uint32_t PciSyncBufferGetFreeMem(int64_t handle, int32_t bufferSelect, uint32_t* freeMem);
// Blocks in the driver like PciSyncBufferWaitAvailSamples.
uint32_t PciSyncBufferWaitFreeMem(int64_t handle, int32_t bufferSelect, uint32_t* freeMem);
uint32_t PciSyncBufferCommitSamples(int64_t handle, int32_t bufferSelect, uint32_t count);
uint32_t PciSyncDmaCompletedTest(int64_t handle, int32_t bufferSelect);
uint32_t PciSyncBufferGetBoardMemFree(int64_t handle, int32_t bufferSelect, uint32_t* freeMem);
uint32_t PciSyncBufferGetBoardMemSize(int64_t handle, int32_t bufferSelect, uint32_t* size);
uint32_t PciSyncInjectThresholdIrq(int64_t handle);

uint32_t PciOsTestUdelay(int64_t handle, uint32_t value);
uint32_t PciOsTestSpinlockLockUnlock(int64_t handle);
uint32_t PciOsTestMutexLockUnlock(int64_t handle);
uint32_t PciOsTestWaitForTimer(int64_t handle, uint32_t value);
uint32_t PciOsTestUserMemoryAccess(int64_t handle, uint64_t address, int32_t value, int8_t signedByte);
uint32_t PciOsTestCrash(int64_t handle);
uint32_t PciInsertLogMarker(int64_t handle, uint32_t marker);

// The version texts: 24 bytes into the caller's buffer; 772 without a request when the
// buffer is smaller than that.
uint32_t PciGetVersionInfoApiVersion(int64_t handle, char* buffer, size_t size);
uint32_t PciGetVersionInfoDescription(int64_t handle, char* buffer, size_t size);
uint32_t PciGetVersionInfoHgRev(int64_t handle, char* buffer, size_t size);
uint32_t PciGetVersionInfoHgHashShort(int64_t handle, char* buffer, size_t size);
uint32_t PciGetPciLocation(int64_t handle, uint8_t (*location)[16]);

uint32_t PciAvalonWriteFirmwareFlash(int64_t handle, uint32_t flashAddress, const void* source, uint32_t length);
uint32_t PciAvalonReadFirmwareFlash(int64_t handle, uint32_t flashAddress, void* destination, uint32_t length);
uint32_t PciAvalonSetRamPartition(int64_t handle, int32_t first, int32_t second, int32_t third);

uint32_t PciAsyncConfigureMemory(int64_t handle, int32_t stream, uint64_t address, uint32_t blockBytes,
                                 uint32_t blocks);
uint32_t PciAsyncGetMemoryConfiguration(int64_t handle, int32_t stream, uint64_t* address, uint32_t* blockBytes,
                                        uint32_t* blocks);
uint32_t PciAsyncConfigureTxMemory(int64_t handle, int32_t channel, uint64_t address, uint32_t blockBytes,
                                   uint32_t blocks);
uint32_t PciAsyncGetTxMemoryConfiguration(int64_t handle, int32_t channel, uint64_t* address,
                                          uint32_t* blockBytes, uint32_t* blocks);
uint32_t PciAsyncDmaStart(int64_t handle, int32_t stream);
uint32_t PciAsyncDmaStop(int64_t handle, int32_t stream);
// The frame window of a stream: address of the first frame, its index in the stream's
// buffer and the number of frames available. The wait forms block in the driver.
uint32_t PciAsyncWaitFrames(int64_t handle, uint8_t stream, uint64_t* first, uint32_t* index, uint32_t* count);
uint32_t PciAsyncWaitFramesNowrapRingbuf(int64_t handle, uint8_t stream, uint64_t* first, uint32_t* index,
                                         uint32_t* count);
uint32_t PciAsyncPollFrames(int64_t handle, uint8_t stream, uint64_t* first, uint32_t* index, uint32_t* count);
uint32_t PciAsyncPollFramesNowrapRingbuf(int64_t handle, uint8_t stream, uint64_t* first, uint32_t* index,
                                         uint32_t* count);
uint32_t PciAsyncConsumeFrames(int64_t handle, int32_t stream, uint32_t count);
uint32_t PciAsyncSetBackendCan(int64_t handle, int32_t stream, int32_t channels);
uint32_t PciAsyncSetBackendUart(int64_t handle, int32_t value);
uint32_t PciAsyncSetPollTimeMs(int64_t handle, int32_t first, int32_t second);
uint32_t PciAsyncUartStart(int64_t handle, int32_t value);

uint32_t PciAsyncCanMcp2515ReadRegister(int64_t handle, int32_t first, int32_t second, uint8_t third,
                                        uint8_t* value);
uint32_t PciAsyncCanMcp2515WriteRegister(int64_t handle, int32_t first, int32_t second, uint8_t third,
                                         uint8_t fourth);
// Sends the configuration as given (loop-back included).
uint32_t PciAsyncCanConfigureChannel(int64_t handle, int32_t stream, uint8_t channel, const CanChannelConfig& config);
// 775 when the driver reports a sync counter setting other than 0..2.
uint32_t PciAsyncCanGetChannelConfiguration(int64_t handle, int32_t stream, uint8_t channel, uint8_t (*cnf)[3],
                                            int32_t* listenOnly, int32_t* syncCounter);
// 531 without a request for a frame without a channel bit.
uint32_t PciAsyncCanSendFrame(int64_t handle, int32_t stream, const CanTxFrame& frame);
uint32_t PciAsyncCanStartChannel(int64_t handle, int32_t stream, int32_t channel);
uint32_t PciAsyncCanStopChannel(int64_t handle, int32_t stream, int32_t channel);
uint32_t PciAsyncCanTxStart(int64_t handle, int32_t channel);
uint32_t PciAsyncCanTxStop(int64_t handle, int32_t channel);
uint32_t PciAsyncCanTxGetFramesBuffAvail(int64_t handle, int32_t channel, uint32_t* frames);
uint32_t PciAsyncCanTxCommitFrames(int64_t handle, int32_t channel, int32_t count);
uint32_t PciAsyncCanTxGetWritePtr(int64_t handle, int32_t channel, void** writePtr);
