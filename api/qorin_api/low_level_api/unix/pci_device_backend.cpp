#include "qorin_api/low_level_api/unix/pci_device_backend.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/low_level_api/unix/pci_requests.h"

#include <cstring>

PciDeviceBackend& pciDeviceBackend()
{
    static PciDeviceBackend backend;
    return backend;
}

uint32_t PciDeviceBackend::deviceOpen(int deviceNo, void** handle, char (&errorText)[kOpenErrorTextSize])
{
    QorinDeviceRecord* record = deviceRecord(deviceNo);
    if (record == nullptr)
        return ApiFailed;
    const int64_t fd = PciOpenDevice(deviceNo, record->m_device_path, sizeof record->m_device_path);
    if (PciIsValidHandle(fd)) {
        *handle = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
        return ApiSuccess;
    }
    const char* text = PciErrorText(errorText, sizeof errorText);
    if (text != errorText)
        std::strncpy(errorText, text, sizeof errorText - 1);
    return ApiInvalidDeviceInfo;
}

uint32_t PciDeviceBackend::deviceClose(void* h)
{
    PciCloseDevice(descriptorOf(h));
    return ApiSuccess;
}

uint32_t PciDeviceBackend::registerRead(void* h, uint32_t barIndex, uint32_t offset, uint32_t* data)
{
    return PciBarGet(descriptorOf(h), barIndex, offset, data);
}

uint32_t PciDeviceBackend::registerWrite(void* h, uint32_t barIndex, uint32_t offset, uint32_t data)
{
    return PciBarSet(descriptorOf(h), barIndex, offset, data);
}

uint32_t PciDeviceBackend::pciBoardReset(void* h)
{
    return PciPciBoardReset(descriptorOf(h));
}

uint32_t PciDeviceBackend::getDriverVersion(void* h, char* text, size_t size)
{
    return PciGetVersionInfoApiVersion(descriptorOf(h), text, size);
}

uint32_t PciDeviceBackend::selectI2C(void* h, int channel)
{
    return PciI2cSetClocksource(descriptorOf(h), static_cast<uint32_t>(channel), nullptr);
}

uint32_t PciDeviceBackend::writeByteI2C(void* h, uint8_t data, I2cWriteForm form)
{
    switch (form) {
    case I2cWriteForm::startNoStop: return PciI2cWritebyteStartnostop(descriptorOf(h), data, nullptr);
    case I2cWriteForm::noStartNoStop: return PciI2cWritebyteNostartnostop(descriptorOf(h), data);
    case I2cWriteForm::noStartStop: return PciI2cWritebyteNostartstop(descriptorOf(h), data);
    }
    return ApiInvalidValue;
}

uint32_t PciDeviceBackend::readByteI2C(void* h, uint8_t* data, I2cReadForm form)
{
    return form == I2cReadForm::noStartStop ? PciI2cReadbyteNostartstop(descriptorOf(h), data)
                                            : PciI2cReadbyteNostartnostop(descriptorOf(h), data);
}

uint32_t PciDeviceBackend::dmaBufferInit(void* h, int bs, uint64_t buffer, uint32_t scanSize, uint32_t blockSize,
                                         uint32_t blockCount)
{
    return PciSyncDmaBufferInit(descriptorOf(h), bs, buffer, scanSize, blockSize, blockCount);
}

uint32_t PciDeviceBackend::dmaBufferGet(void* h, int bs, uint64_t* buffer, uint32_t* scanSize, uint32_t* blockSize,
                                        uint32_t* blockCount)
{
    return PciSyncDmaBufferGetEditable(descriptorOf(h), bs, buffer, scanSize, blockSize, blockCount);
}

uint32_t PciDeviceBackend::dmaOpen(void* h, int bs)
{
    return PciSyncDmaAlloc(descriptorOf(h), bs);
}

uint32_t PciDeviceBackend::dmaClose(void* h, int bs)
{
    return PciSyncDmaPartialClose(descriptorOf(h), bs);
}

uint32_t PciDeviceBackend::dmaStart(void* h, int bs)
{
    return PciSyncDmaStart(descriptorOf(h), bs);
}

uint32_t PciDeviceBackend::getAvailSampleCount(void* h, int bs, uint32_t* count)
{
    return PciSyncBufferGetAvailSamples(descriptorOf(h), bs, count);
}

uint32_t PciDeviceBackend::waitAvailSampleCount(void* h, int bs, uint32_t* count)
{
    return PciSyncBufferWaitAvailSamples(descriptorOf(h), bs, count);
}

uint32_t PciDeviceBackend::setFreeSampleCount(void* h, int bs, uint32_t count)
{
    return PciSyncBufferSetFreeSamples(descriptorOf(h), bs, count);
}

uint32_t PciDeviceBackend::getCurrentStartPos(void* h, int bs, uint64_t* position)
{
    return PciSyncBufferGetCurStartPos(descriptorOf(h), bs, position);
}

uint32_t PciDeviceBackend::clearBufferError(void* h, int bs)
{
    return PciSyncDmaClearOverflow(descriptorOf(h), bs == BS_BUFFER1 ? 1 : 0);
}

uint32_t PciDeviceBackend::getBufferFreeMem(void* h, int bs, uint32_t* freeMem)
{
    return PciSyncBufferGetFreeMem(descriptorOf(h), bs, freeMem);
}

uint32_t PciDeviceBackend::waitBufferFreeMem(void* h, int bs, uint32_t* freeMem)
{
    return PciSyncBufferWaitFreeMem(descriptorOf(h), bs, freeMem);
}

uint32_t PciDeviceBackend::getBufferCommitSamples(void* h, int bs, uint32_t count)
{
    return PciSyncBufferCommitSamples(descriptorOf(h), bs, count);
}

uint32_t PciDeviceBackend::getBoardFreeMem(void* h, int bs, uint32_t* freeMem)
{
    return PciSyncBufferGetBoardMemFree(descriptorOf(h), bs, freeMem);
}

uint32_t PciDeviceBackend::getBoardMemSize(void* h, int bs, uint32_t* size)
{
    return PciSyncBufferGetBoardMemSize(descriptorOf(h), bs, size);
}

uint32_t PciDeviceBackend::finishAcqStop(void* h)
{
    return PciSyncFinishAcqStop(descriptorOf(h));
}

uint32_t PciDeviceBackend::initDma(void* h, int stream, uint64_t address, uint32_t blockBytes, uint32_t blocks)
{
    return PciAsyncConfigureMemory(descriptorOf(h), stream, address, blockBytes, blocks);
}

uint32_t PciDeviceBackend::initTxBuffer(void* h, int channel, uint64_t address, uint32_t blockBytes, uint32_t blocks)
{
    return PciAsyncConfigureTxMemory(descriptorOf(h), channel, address, blockBytes, blocks);
}

uint32_t PciDeviceBackend::setPXICanNumberOfChannels(void* h, int stream, int count)
{
    return PciAsyncSetBackendCan(descriptorOf(h), stream, count);
}

uint32_t PciDeviceBackend::setPXIUARTBackend(void* h, int value)
{
    return PciAsyncSetBackendUart(descriptorOf(h), value);
}

uint32_t PciDeviceBackend::openPxiCan(void* h, int stream)
{
    return PciAsyncDmaStart(descriptorOf(h), stream);
}

uint32_t PciDeviceBackend::closePxiCan(void* h, int stream)
{
    return PciAsyncDmaStop(descriptorOf(h), stream);
}

uint32_t PciDeviceBackend::startPxiCan(void* h, int stream, int channel)
{
    return PciAsyncCanStartChannel(descriptorOf(h), stream, channel);
}

uint32_t PciDeviceBackend::stopPxiCan(void* h, int stream, int channel)
{
    return PciAsyncCanStopChannel(descriptorOf(h), stream, channel);
}

uint32_t PciDeviceBackend::setPropPxiCan(void* h, int stream, int channel, const QorinCanChannelSettings&,
                                         const CanChannelConfig& config)
{
    CanChannelConfig sent = config;
    if (sent.listenOnly != 0)
        sent.loopback = 0;
    return PciAsyncCanConfigureChannel(descriptorOf(h), stream, static_cast<uint8_t>(channel), sent);
}

uint32_t PciDeviceBackend::canWrite(void* h, int stream, const CanTxFrame& frame)
{
    return PciAsyncCanSendFrame(descriptorOf(h), stream, frame);
}

uint32_t PciDeviceBackend::openDmaUart(void* h, int value)
{
    return PciAsyncUartStart(descriptorOf(h), value);
}

uint32_t PciDeviceBackend::startDmaUart(void* h, int stream)
{
    return PciAsyncDmaStart(descriptorOf(h), stream);
}

uint32_t PciDeviceBackend::stopDmaUart(void* h, int stream)
{
    return PciAsyncDmaStop(descriptorOf(h), stream);
}

uint32_t PciDeviceBackend::asyncRead(void* h, int stream, uint32_t* start, uint32_t* count)
{
    uint64_t firstFrame = 0; // the mapping's address is of no use here
    return PciAsyncPollFramesNowrapRingbuf(descriptorOf(h), static_cast<uint8_t>(stream), &firstFrame, start, count);
}

uint32_t PciDeviceBackend::asyncSetFreeSampleCount(void* h, int stream, uint32_t count)
{
    return PciAsyncConsumeFrames(descriptorOf(h), stream, count);
}

uint32_t PciDeviceBackend::setPollTimeMs(void* h, int stream, int ms)
{
    return PciAsyncSetPollTimeMs(descriptorOf(h), stream, ms);
}

uint32_t PciDeviceBackend::canTxGetFramesBuffAvail(void* h, int channel, uint32_t* frames)
{
    return PciAsyncCanTxGetFramesBuffAvail(descriptorOf(h), channel, frames);
}

uint32_t PciDeviceBackend::canTxGetWritePtr(void* h, int channel, void** writePtr)
{
    return PciAsyncCanTxGetWritePtr(descriptorOf(h), channel, writePtr);
}

uint32_t PciDeviceBackend::canTxCommitFrames(void* h, int channel, int count)
{
    return PciAsyncCanTxCommitFrames(descriptorOf(h), channel, count);
}

uint32_t PciDeviceBackend::canTxStart(void* h, int channel)
{
    return PciAsyncCanTxStart(descriptorOf(h), channel);
}

uint32_t PciDeviceBackend::canTxStop(void* h, int channel)
{
    return PciAsyncCanTxStop(descriptorOf(h), channel);
}

uint32_t PciDeviceBackend::setRamPartition(void* h, int fpgaIndex, int start, uint32_t end)
{
    return PciAvalonSetRamPartition(descriptorOf(h), fpgaIndex, start, static_cast<int32_t>(end));
}
