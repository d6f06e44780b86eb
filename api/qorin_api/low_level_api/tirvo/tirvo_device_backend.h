#pragma once

#include "qorin_api/low_level_api/device_backend.h"

// Mode 2 of the device functions: the second family's request functions. What the family's
// driver does not offer answers 512 without effect, the CAN transmit buffer and the RAM
// partition 518.
class TirvoDeviceBackend : public IfDeviceBackend {
public:
    uint32_t deviceOpen(int deviceNo, void** handle, char (&errorText)[kOpenErrorTextSize]) override;
    uint32_t deviceClose(void* handle) override;
    int deviceFd(int handle) const override { return handle; }

    uint32_t registerRead(void* h, uint32_t barIndex, uint32_t offset, uint32_t* data) override;
    uint32_t registerWrite(void* h, uint32_t barIndex, uint32_t offset, uint32_t data) override;
    uint32_t getDriverVersion(void* h, char* text, size_t size) override;

    uint32_t dmaBufferSize(void* h, int bs, uint32_t* size) override;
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

    uint32_t prepareAcqStop(void* h) override;
    uint32_t finishAcqStop(void* h) override;
    std::optional<uint32_t> acqGetStartTime(void* h, int64_t* start, int64_t* second) override;
    // The board driver's request, sent to this family's handle.
    uint32_t setPollTimeMs(void* h, int stream, int ms) override;

    uint32_t canTxGetFramesBuffAvail(void*, int, uint32_t*) override { return ApiUnsupportedFunction; }
    uint32_t canTxGetWritePtr(void*, int, void**) override { return ApiUnsupportedFunction; }
    uint32_t canTxCommitFrames(void*, int, int) override { return ApiUnsupportedFunction; }
    uint32_t canTxStart(void*, int) override { return ApiUnsupportedFunction; }
    uint32_t canTxStop(void*, int) override { return ApiUnsupportedFunction; }
    uint32_t setRamPartition(void*, int, int, uint32_t) override { return ApiUnsupportedFunction; }
};

TirvoDeviceBackend& tirvoDeviceBackend();
