#include "qorin_api/low_level_api/tirvo/tirvo_device_backend.h"

#include "qorin_api/low_level_api/tirvo/tirvo_device.h"
#include "qorin_api/low_level_api/tirvo/tirvo_requests.h"
#include "qorin_api/low_level_api/unix/pci_requests.h"

#include <cstring>

TirvoDeviceBackend& tirvoDeviceBackend()
{
    static TirvoDeviceBackend backend;
    return backend;
}

uint32_t TirvoDeviceBackend::deviceOpen(int deviceNo, void** handle, char (&errorText)[kOpenErrorTextSize])
{
    const int64_t fd = TirvoOpenDevice(deviceNo);
    if (TirvoIsValidHandle(fd)) {
        *handle = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
        return ApiSuccess;
    }
    const char* text = TirvoErrorText(errorText, sizeof errorText);
    if (text != errorText)
        std::strncpy(errorText, text, sizeof errorText - 1);
    return ApiInvalidDeviceInfo;
}

uint32_t TirvoDeviceBackend::deviceClose(void* h)
{
    TirvoCloseDevice(descriptorOf(h));
    return ApiSuccess;
}

uint32_t TirvoDeviceBackend::registerRead(void* h, uint32_t barIndex, uint32_t offset, uint32_t* data)
{
    return TirvoBarGet(descriptorOf(h), barIndex, offset, data);
}

uint32_t TirvoDeviceBackend::registerWrite(void* h, uint32_t barIndex, uint32_t offset, uint32_t data)
{
    return TirvoBarSet(descriptorOf(h), barIndex, offset, data);
}

uint32_t TirvoDeviceBackend::getDriverVersion(void* h, char* text, size_t size)
{
    return TirvoGetVersion(descriptorOf(h), text, size);
}

uint32_t TirvoDeviceBackend::dmaBufferSize(void* h, int bs, uint32_t* size)
{
    return TirvoDmaBufferSize(descriptorOf(h), bs, size);
}

uint32_t TirvoDeviceBackend::dmaBufferInit(void* h, int bs, uint64_t buffer, uint32_t scanSize, uint32_t blockSize,
                                           uint32_t blockCount)
{
    return TirvoDmaBufferInit(descriptorOf(h), bs, buffer, scanSize, blockSize, blockCount);
}

uint32_t TirvoDeviceBackend::dmaBufferGet(void* h, int bs, uint64_t* buffer, uint32_t* scanSize, uint32_t* blockSize,
                                          uint32_t* blockCount)
{
    return TirvoDmaBufferGetEditable(descriptorOf(h), bs, buffer, scanSize, blockSize, blockCount);
}

uint32_t TirvoDeviceBackend::dmaOpen(void* h, int bs)
{
    return TirvoDmaAlloc(descriptorOf(h), bs);
}

uint32_t TirvoDeviceBackend::dmaClose(void* h, int bs)
{
    return TirvoDmaClose(descriptorOf(h), bs);
}

uint32_t TirvoDeviceBackend::dmaStart(void* h, int bs)
{
    return TirvoDmaStart(descriptorOf(h), bs);
}

uint32_t TirvoDeviceBackend::getAvailSampleCount(void* h, int bs, uint32_t* count)
{
    return TirvoGetAvailSamples(descriptorOf(h), bs, count);
}

uint32_t TirvoDeviceBackend::waitAvailSampleCount(void* h, int bs, uint32_t* count)
{
    return TirvoWaitAvailSamples(descriptorOf(h), bs, count);
}

uint32_t TirvoDeviceBackend::setFreeSampleCount(void* h, int bs, uint32_t count)
{
    return TirvoSetFreeSamples(descriptorOf(h), bs, count);
}

uint32_t TirvoDeviceBackend::getCurrentStartPos(void* h, int bs, uint64_t* position)
{
    return TirvoGetCurStartPos(descriptorOf(h), bs, position);
}

uint32_t TirvoDeviceBackend::prepareAcqStop(void* h)
{
    return TirvoPrepareAcqStop(descriptorOf(h), BS_BUFFER0);
}

uint32_t TirvoDeviceBackend::finishAcqStop(void* h)
{
    return TirvoDmaClose(descriptorOf(h), BS_BUFFER0);
}

std::optional<uint32_t> TirvoDeviceBackend::acqGetStartTime(void* h, int64_t* start, int64_t* second)
{
    uint64_t startTime = 0;
    uint64_t secondResult = 0;
    const uint32_t status = TirvoGetStartTime(descriptorOf(h), &startTime, &secondResult);
    *start = static_cast<int64_t>(startTime);
    *second = static_cast<int64_t>(secondResult);
    return status;
}

uint32_t TirvoDeviceBackend::setPollTimeMs(void* h, int stream, int ms)
{
    return PciAsyncSetPollTimeMs(descriptorOf(h), stream, ms);
}
