#pragma once

#include "qorin_api/low_level_api/device_backend.h"

// Mode 1 of the device functions: one board driver request per operation.
class PciDeviceBackend : public IfDeviceBackend {
public:
    // Copies the node path into the device table record numbered `deviceNo`; 513 without
    // touching anything for a number outside the table.
    uint32_t deviceOpen(int deviceNo, void** handle, char (&errorText)[kOpenErrorTextSize]) override;
    uint32_t deviceClose(void* handle) override;
    int deviceFd(int handle) const override { return handle; }

    uint32_t registerRead(void* h, uint32_t barIndex, uint32_t offset, uint32_t* data) override;
    uint32_t registerWrite(void* h, uint32_t barIndex, uint32_t offset, uint32_t data) override;
    uint32_t pciBoardReset(void* h) override;
    uint32_t getDriverVersion(void* h, char* text, size_t size) override;

    bool hasI2cMaster() const override { return true; }
    uint32_t selectI2C(void* h, int channel) override;
    uint32_t writeByteI2C(void* h, uint8_t data, I2cWriteForm form) override;
    uint32_t readByteI2C(void* h, uint8_t* data, I2cReadForm form) override;

    uint32_t dmaBufferInit(void* h, int bs, uint64_t buffer, uint32_t scanSize, uint32_t blockSize,
                           uint32_t blockCount) override;
    uint32_t dmaBufferGet(void* h, int bs, uint64_t* buffer, uint32_t* scanSize, uint32_t* blockSize,
                          uint32_t* blockCount) override;
    uint32_t dmaOpen(void* h, int bs) override;
    uint32_t dmaClose(void* h, int bs) override;
    uint32_t dmaStart(void* h, int bs) override;
    uint32_t getAvailSampleCount(void* h, int bs, uint32_t* count) override;
    uint32_t waitAvailSampleCount(void* h, int bs, uint32_t* count) override;
    uint32_t setFreeSampleCount(void* h, int bs, uint32_t count) override;
    uint32_t getCurrentStartPos(void* h, int bs, uint64_t* position) override;
    uint32_t clearBufferError(void* h, int bs) override;
    uint32_t getBufferFreeMem(void* h, int bs, uint32_t* freeMem) override;
    uint32_t waitBufferFreeMem(void* h, int bs, uint32_t* freeMem) override;
    uint32_t getBufferCommitSamples(void* h, int bs, uint32_t count) override;
    uint32_t getBoardFreeMem(void* h, int bs, uint32_t* freeMem) override;
    uint32_t getBoardMemSize(void* h, int bs, uint32_t* size) override;
    uint32_t finishAcqStop(void* h) override;

    uint32_t initDma(void* h, int stream, uint64_t address, uint32_t blockBytes, uint32_t blocks) override;
    uint32_t initTxBuffer(void* h, int channel, uint64_t address, uint32_t blockBytes, uint32_t blocks) override;
    uint32_t setPXICanNumberOfChannels(void* h, int stream, int count) override;
    uint32_t setPXIUARTBackend(void* h, int value) override;
    uint32_t openPxiCan(void* h, int stream) override;
    uint32_t closePxiCan(void* h, int stream) override;
    uint32_t startPxiCan(void* h, int stream, int channel) override;
    uint32_t stopPxiCan(void* h, int stream, int channel) override;
    // Loop-back goes out as 0 while listen-only is set.
    uint32_t setPropPxiCan(void* h, int stream, int channel, const QorinCanChannelSettings& settings,
                           const CanChannelConfig& config) override;
    uint32_t canWrite(void* h, int stream, const CanTxFrame& frame) override;
    uint32_t openDmaUart(void* h, int value) override;
    uint32_t startDmaUart(void* h, int stream) override;
    uint32_t stopDmaUart(void* h, int stream) override;
    uint32_t asyncRead(void* h, int stream, uint32_t* start, uint32_t* count) override;
    uint32_t asyncSetFreeSampleCount(void* h, int stream, uint32_t count) override;
    uint32_t setPollTimeMs(void* h, int stream, int ms) override;

    uint32_t canTxGetFramesBuffAvail(void* h, int channel, uint32_t* frames) override;
    uint32_t canTxGetWritePtr(void* h, int channel, void** writePtr) override;
    uint32_t canTxCommitFrames(void* h, int channel, int count) override;
    uint32_t canTxStart(void* h, int channel) override;
    uint32_t canTxStop(void* h, int channel) override;
    uint32_t setRamPartition(void* h, int fpgaIndex, int start, uint32_t end) override;
};

PciDeviceBackend& pciDeviceBackend();
