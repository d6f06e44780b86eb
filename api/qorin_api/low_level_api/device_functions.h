#pragma once

#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/low_level_api/device_backend.h"

#include <cstdint>
#include <string>

// The device functions: the one road from the library to a board. Each checks its
// arguments, reads the backend mode once and hands the request to that mode's backend; the
// answer is a driver status (512 = success). Results are written only on 512. They never
// throw, except that the simulator may raise "Singleton not instantiated".

// Device, registers, I2C, version. A null hDevice pointer of DevDeviceOpen answers 517.
uint32_t DevDeviceOpen(int device_no, const char* pDriverName, void** hDevice);
uint32_t DevDeviceClose(void* hDevice);
uint32_t DevRegisterRead(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t* data);
uint32_t DevRegisterWrite(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t data);
uint32_t DevRegisterWriteByte(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t value);
uint32_t DevRegisterReadByte(void* hDevice, uint32_t barIndex, uint32_t offset, uint8_t* data);
uint32_t DevPciBoardReset(void* hDevice);
uint32_t DevGetDriverVersion(void* hDevice, std::string& text);
uint32_t DevSelectI2C(void* hDevice, int nChannel);
// A start with a stop, and any read with a start, answer 530 where the backend drives the
// I2C master.
uint32_t DevWriteByteI2C(void* hDevice, uint8_t data, bool bStart, bool bStop);
uint32_t DevReadByteI2C(void* hDevice, uint8_t* data, bool bStart, bool bStop);

// The two synchronous acquisition buffers: a selector other than BS_BUFFER0 or BS_BUFFER1
// answers 513 before anything else. The forms with nBoardNo take the handle of the board's
// device table record; a number outside 0..128 answers 513.
uint32_t devDmaBufferSize(void* hDevice, int buffer_select, uint32_t* buffer_size);
uint32_t devDmaBufferInit(void* hDevice, int buffer_select, uint64_t nBuffer, uint32_t scanSize, uint32_t blockSize,
                          uint32_t nBlockCount);
uint32_t devDmaBufferGet(void* hDevice, int buffer_select, uint64_t* nBuffer, uint32_t* scanSize, uint32_t* blockSize,
                         uint32_t* nBlockCount);
uint32_t DevDmaOpen(void* hDevice, int buffer_select);
uint32_t DevDmaClose(void* hDevice, int buffer_select);
uint32_t DevDmaStart(void* hDevice, int buffer_select);
uint32_t DevGetAvailSampleCount(int nBoardNo, int buffer_select, uint32_t* count);
// Blocks in the driver until samples are there; 784 when the wait was interrupted.
uint32_t DevWaitAvailSampleCount(int nBoardNo, int buffer_select, uint32_t* count);
uint32_t DevSetFreeSampleCount(void* hDevice, int buffer_select, uint32_t count);
uint32_t DevGetCurrentStartPos(void* hDevice, int buffer_select, uint64_t* position);
uint32_t DevClearBufferError(void* hDevice, int buffer_select);
uint32_t DevGetBufferFreeMem(int nBoardNo, int buffer_select, uint32_t* freeMem);
// Blocks in the driver until there is room; 784 when the wait was interrupted.
uint32_t DevWaitBufferFreeMem(int nBoardNo, int buffer_select, uint32_t* freeMem);
uint32_t DevGetBufferCommitSamples(int nBoardNo, int buffer_select, uint32_t count);
uint32_t DevGetBoardFreeMem(int nBoardNo, int buffer_select, uint32_t* freeMem);
uint32_t DevGetBoardMemSize(int nBoardNo, int buffer_select, uint32_t* size);

// Acquisition hooks.
uint32_t DevAcqStart(void* hDevice);
uint32_t DevPrepareAcqStop(void* hDevice);
uint32_t DevFinishAcqStop(void* hDevice);
// Where the backend reports a start time, both fields are written whatever the answer.
uint32_t DevAcqGetStartTime(void* hDevice, DevAcqStartTime* start);

// Asynchronous streams (CAN frames, UART bytes); `stream` is passed on unchanged.
uint32_t devInitDma(void* hDevice, int stream, const DmaMemoryDescription* memory);
uint32_t devInitTxBuffer(void* hDevice, int channel, const DmaMemoryDescription* memory);
uint32_t DevSetPXICanNumberOfChannels(void* hDevice, int stream, int count);
uint32_t DevSetPXIUARTBackend(void* hDevice, int value);
uint32_t DevOpenPxiCan(void* hDevice, int stream);
uint32_t DevClosePxiCan(void* hDevice, int stream);
uint32_t DevStartPxiCan(void* hDevice, int stream, int nChannelNo);
uint32_t DevStopPxiCan(void* hDevice, int stream, int nChannelNo);
// 775 for a sync counter setting above 2, nothing sent.
uint32_t DevSetPropPxiCan(void* hDevice, int stream, int nChannelNo, const QorinCanChannelSettings* settings);
// 531 for a channel above 3 and 530 for more than 8 data bytes, nothing sent.
uint32_t DevCanWrite(void* hDevice, int stream, bool sendFlag, const BOARD_CAN_FRAME* frame);
uint32_t DevOpenDmaUart(void* hDevice, int value);
uint32_t DevStartDmaUart(void* hDevice, int stream);
uint32_t DevStopDmaUart(void* hDevice, int stream);
uint32_t DevCloseDmaUart(void* hDevice);
// Polls a stream: the index of the first available frame and the number available, at
// most maxCount unless that is 0.
uint32_t _async_read(void* hDevice, int stream, uint32_t* start, uint32_t* count, uint32_t maxCount);
uint32_t _async_set_free_sample_count(void* hDevice, int stream, uint32_t count);
uint32_t DevCanRead(void* hDevice, int stream, uint32_t* start, uint32_t* count, uint32_t maxCount);
uint32_t DevUartRead(void* hDevice, int stream, uint32_t* start, uint32_t* count, uint32_t maxCount);
uint32_t DevCanSetFreeSampleCount(void* hDevice, int stream, uint32_t count);
uint32_t DevUartSetFreeSampleCount(void* hDevice, int stream, uint32_t count);
uint32_t DevSetPollTimeMs(void* hDevice, int stream, int pollTimeMs);

// CAN transmit buffer and board RAM (not traced). Null result pointers answer 517.
uint32_t DevCanTxGetFramesBuffAvail(void* hDevice, int channel, uint32_t* frames);
uint32_t DevCanTxGetWritePtr(void* hDevice, int channel, void** writePtr);
uint32_t DevCanTxCommitFrames(void* hDevice, int channel, int count);
uint32_t DevCanTxStart(void* hDevice, int channel);
uint32_t DevCanTxStop(void* hDevice, int channel);
uint32_t DevSetRamPartition(void* hDevice, int fpgaIndex, int start, uint32_t end);

// The descriptor behind a handle for mapping: 0 in simulation, the handle in modes 1 and 2,
// -1 otherwise.
int DevGetDeviceFd(int handle);
