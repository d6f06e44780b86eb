#pragma once

#include "qorin_api/low_level_api/device_backend.h"

namespace sim {

// Backend mode 0 of the device functions: the `simDev*` entry points. The simulated system
// installs it while it exists. What the simulator has no counterpart for answers 512 without
// effect.
class SimDeviceBackend : public IfDeviceBackend {
public:
    uint32_t deviceOpen(int deviceNo, void** handle, char (&errorText)[kOpenErrorTextSize]) override;
    uint32_t deviceClose(void* handle) override;
    int deviceFd(int) const override { return 0; }
    void resetSimulatedBoard(int board) override;
    void setupExtraBoard() override;
    void updateChannelGenerator(int board, int channel, int channelType) override;
    std::shared_ptr<IfSimulatedCanLink> simulatedCanLink(int board) override;
    uint32_t registerRead(void* h, uint32_t bar, uint32_t offset, uint32_t* data) override;
    uint32_t registerWrite(void* h, uint32_t bar, uint32_t offset, uint32_t data) override;
    bool hasI2cMaster() const override { return true; }
    uint32_t selectI2C(void* h, int channel) override;
    uint32_t writeByteI2C(void* h, uint8_t data, I2cWriteForm form) override;
    uint32_t readByteI2C(void* h, uint8_t* data, I2cReadForm form) override;
    uint32_t dmaBufferInit(void* h, int bs, uint64_t buffer, uint32_t scan, uint32_t block, uint32_t count) override;
    uint32_t dmaBufferGet(void* h, int bs, uint64_t* buffer, uint32_t* scan, uint32_t* block,
                          uint32_t* count) override;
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
    uint32_t acqStart(void* h) override;
    uint32_t finishAcqStop(void* h) override;
    uint32_t openPxiCan(void* h, int stream) override;
    uint32_t closePxiCan(void* h, int stream) override;
    uint32_t openDmaUart(void* h, int stream) override;
    uint32_t stopDmaUart(void* h, int stream) override;
    uint32_t initDma(void* h, int stream, uint64_t memory, uint32_t elementSize, uint32_t elementCount) override;
    uint32_t initTxBuffer(void* h, int channel, uint64_t memory, uint32_t elementSize,
                          uint32_t elementCount) override;
    uint32_t startPxiCan(void* h, int stream, int channel) override;
    uint32_t stopPxiCan(void* h, int stream, int channel) override;
    uint32_t setPropPxiCan(void* h, int stream, int channel, const QorinCanChannelSettings& settings,
                           const CanChannelConfig& config) override;
    uint32_t canWrite(void* h, int stream, const CanTxFrame& frame) override;
    uint32_t startDmaUart(void* h, int channel) override;
    uint32_t asyncRead(void* h, int stream, uint32_t* index, uint32_t* count) override;
    uint32_t asyncSetFreeSampleCount(void* h, int stream, uint32_t count) override;
    uint32_t canTxGetFramesBuffAvail(void* h, int channel, uint32_t* frames) override;
    uint32_t canTxGetWritePtr(void* h, int channel, void** writePtr) override;
    uint32_t canTxCommitFrames(void* h, int channel, int count) override;
    uint32_t canTxStart(void* h, int channel) override;
    uint32_t canTxStop(void* h, int channel) override;
};

} // namespace sim
