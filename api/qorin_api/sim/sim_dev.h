#pragma once

#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/low_level_api/can_tx_frame.h"

#include <cstdint>

// The simulator's side of the device functions in backend mode 0: each finds the simulated
// board behind the device handle (the first device-table record among the counted ones whose
// `DrvHandle` equals it; -1 when none does) and asks the simulated system. They answer driver
// status values; without a simulated system they raise std::runtime_error "Singleton not
// instantiated".

// The board index of a handle; -1 when no counted record holds it.
int simDevBoardIndex(void* hDevice);

uint32_t simDevDeviceOpen(int device_no);
uint32_t simDevDeviceClose(void* hDevice);
// *data always receives a value: 0 for a register that does not exist or on 513.
uint32_t simDevRegisterRead(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t* data);
uint32_t simDevRegisterWrite(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t data);

uint32_t simDevDmaBufferInit(void* hDevice, int buffer_select, uint64_t nBuffer, uint32_t scanSize,
                             uint32_t blockSize, uint32_t nBlockCount);
uint32_t simDevDmaBufferGet(void* hDevice, int buffer_select, uint64_t* nBuffer, uint32_t* scanSize,
                            uint32_t* blockSize, uint32_t* nBlockCount);
uint32_t simDevDmaOpen(void* hDevice, int buffer_select);
uint32_t simDevDmaClose(void* hDevice, int buffer_select);
uint32_t simDevDmaStart(void* hDevice, int buffer_select);
uint32_t simDevGetAvailSampleCount(void* hDevice, int buffer_select, uint32_t* count);
uint32_t simDevWaitAvailSampleCount(void* hDevice, int buffer_select, uint32_t* count);
uint32_t simDevSetFreeSampleCount(void* hDevice, int buffer_select, uint32_t count);
uint32_t simDevGetCurrentStartPos(void* hDevice, int buffer_select, uint64_t* position);
uint32_t simDevClearBufferError(void* hDevice, int buffer_select);
uint32_t simDevGetBufferFreeMem(void* hDevice, int buffer_select, uint32_t* freeMem);
uint32_t simDevWaitBufferFreeMem(void* hDevice, int buffer_select, uint32_t* freeMem);
uint32_t simDevGetBufferCommitSamples(void* hDevice, int buffer_select, uint32_t count);
uint32_t simDevGetBoardMemSize(void* hDevice, int buffer_select, uint32_t* size);
uint32_t simDevGetBoardFreeMem(void* hDevice, int buffer_select, uint32_t* freeMem);

uint32_t simDevAcqStart(void* hDevice);
uint32_t simDevFinishAcqStop(void* hDevice);
// The board's I2C master (the select with flag 1); writes carry the calling thread as the
// transaction owner. The read functions store the byte only on 512.
uint32_t simDevSelectI2C(void* hDevice, int channel);
uint32_t simDevWriteByteI2CStart(void* hDevice, uint8_t data);
uint32_t simDevWriteByteI2C(void* hDevice, uint8_t data);
uint32_t simDevWriteByteI2CStop(void* hDevice, uint8_t data);
uint32_t simDevReadByteI2C(void* hDevice, uint8_t* data);
uint32_t simDevReadByteI2CStop(void* hDevice, uint8_t* data);

// DevOpenDmaUart and DevOpenPxiCan; DevStopDmaUart and DevClosePxiCan.
uint32_t simDevAsyncDmaStart(void* hDevice);
uint32_t simDevAsyncDmaStop(void* hDevice);

// The asynchronous CAN and UART streams. A handle that is in no counted record answers 513.
// The stream ring over the library's memory: element size in bytes, element count.
uint32_t simDevInitDma(void* hDevice, uint64_t memory, uint32_t elementSize, uint32_t elementCount);
uint32_t simDevInitTxBuffer(void* hDevice, int channel, uint64_t memory, uint32_t elementSize,
                            uint32_t elementCount);
// 517 for a null out.
uint32_t simDevCanTxGetFramesBuffAvail(void* hDevice, int channel, uint32_t* frames);
uint32_t simDevCanTxGetWritePtr(void* hDevice, int channel, void** writePtr);
uint32_t simDevCanTxCommitFrames(void* hDevice, int channel, int count);
// Nothing to do in simulation.
uint32_t simDevCanTxStart(void* hDevice, int channel);
uint32_t simDevCanTxStop(void* hDevice, int channel);
// The CAN channel settings; callers drop the answer and take simDevSetPropUart's.
uint32_t simDevSetPropPxiCan(void* hDevice, int channel, const QorinCanChannelSettings& settings);
// 513 for a channel above 9.
uint32_t simDevSetPropUart(void* hDevice, int channel, const CanChannelConfig& config);
uint32_t simDevStartPxiCan(void* hDevice, int channel);
uint32_t simDevStopPxiCan(void* hDevice, int channel);
// 513 for a channel above 9.
uint32_t simDevStartDmaUart(void* hDevice, int channel);
// Boards with CAN or CAN-FD channels read frames, others with UART channels UART items; each
// out may be null.
uint32_t simDevAsyncRead(void* hDevice, uint32_t* index, uint32_t* count, uint32_t* overflow);
// Nothing for a board with CAN channels: their reads always fill the ring from its start.
uint32_t simDevAsyncSetFreeSampleCount(void* hDevice, uint32_t count);
// Only boards with CAN channels take frames.
uint32_t simDevCanWrite(void* hDevice, int channel, const CanTxFrame& frame);
