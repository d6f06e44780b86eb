#pragma once

#include <cstddef>
#include <cstdint>

// One function per request of the second family's driver. Each fills a zeroed
// DriverRequestArgs (the board driver's record, with this driver's own request numbers) and
// answers the driver's status: 770 when the call itself fails, 772 without a request for the
// functions that check the handle (-1) and for too small a version buffer. Results reach the
// caller's pointers only on 512; null result pointers are skipped.

uint32_t TirvoSayHello(int64_t handle);
uint32_t TirvoGetVersion(int64_t handle, char* buffer, size_t size);
uint32_t TirvoBarSet(int64_t handle, uint32_t barIndex, uint32_t offset, uint32_t value);
uint32_t TirvoBarGet(int64_t handle, uint32_t barIndex, uint32_t offset, uint32_t* value);
uint32_t TirvoDmaBufferSize(int64_t handle, int32_t bufferSelect, uint32_t* size);
uint32_t TirvoDmaBufferInit(int64_t handle, int32_t bufferSelect, uint64_t address, uint32_t scanSize,
                            uint32_t blockSize, uint32_t blockCount);
uint32_t TirvoDmaAlloc(int64_t handle, int32_t bufferSelect);
// Closes a buffer's DMA; with buffer 0 it also completes an acquisition stop.
uint32_t TirvoDmaClose(int64_t handle, int32_t bufferSelect);
uint32_t TirvoDmaStart(int64_t handle, int32_t bufferSelect);
uint32_t TirvoPrepareAcqStop(int64_t handle, int32_t bufferSelect);
uint32_t TirvoGetAvailSamples(int64_t handle, int32_t bufferSelect, uint32_t* count);
uint32_t TirvoSetFreeSamples(int64_t handle, int32_t bufferSelect, uint32_t count);
uint32_t TirvoGetCurStartPos(int64_t handle, int32_t bufferSelect, uint64_t* position);
uint32_t TirvoDmaBufferGetEditable(int64_t handle, int32_t bufferSelect, uint64_t* address, uint32_t* scanSize,
                                   uint32_t* blockSize, uint32_t* blockCount);
// Blocks in the driver; 777 when the wait was interrupted (reported on standard error),
// 770 when the call itself failed as well.
uint32_t TirvoWaitAvailSamples(int64_t handle, int32_t bufferSelect, uint32_t* count);
// The start time (high word at +8 first) and the word at +16.
uint32_t TirvoGetStartTime(int64_t handle, uint64_t* startTime, uint64_t* second);

// Driver interface requests the system itself does not send.
uint32_t TirvoRequest200(int64_t handle, uint64_t value, int32_t word, int8_t signedByte);
uint32_t TirvoRequest201(int64_t handle, uint32_t first, uint32_t second);
uint32_t TirvoRequest201Ex(int64_t handle, uint32_t first, uint32_t second, uint32_t third);
uint32_t TirvoRequest202(int64_t handle);
uint32_t TirvoRequest203(int64_t handle, int32_t bufferSelect, uint64_t* address);
uint32_t TirvoRequest400(int64_t handle);
