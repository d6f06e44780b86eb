#include "qorin_api/low_level_api/unix/pci_requests.h"

#include "qorin_api/low_level_api/unix/pci_request_core.h"

#include <algorithm>

namespace {

uint32_t asyncValue(int64_t handle, uint32_t nr, int32_t value)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    args.payload.words[0] = static_cast<uint32_t>(value);
    return pci_request::send(handle, nr, args);
}

// +8 and +12 carry two integer arguments in the order the driver wants them.
uint32_t asyncPair(int64_t handle, uint32_t nr, int32_t at8, int32_t at12)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    args.payload.words[0] = static_cast<uint32_t>(at8);
    args.payload.words[1] = static_cast<uint32_t>(at12);
    return pci_request::send(handle, nr, args);
}

uint32_t memorySet(int64_t handle, uint32_t nr, int32_t stream, uint64_t address, uint32_t blockBytes,
                   uint32_t blocks)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    uint32_t* words = args.payload.words;
    words[0] = pci_request::low(address);
    words[1] = pci_request::high(address);
    words[2] = blockBytes;
    words[3] = blocks;
    words[4] = static_cast<uint32_t>(stream);
    return pci_request::send(handle, nr, args);
}

uint32_t memoryGet(int64_t handle, uint32_t nr, int32_t stream, uint64_t* address, uint32_t* blockBytes,
                   uint32_t* blocks)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    const uint32_t* words = args.payload.words;
    args.payload.words[4] = static_cast<uint32_t>(stream);
    const uint32_t status = pci_request::send(handle, nr, args);
    if (status == ApiSuccess) {
        pci_request::put(address, pci_request::join(words[0], words[1]));
        pci_request::put(blockBytes, words[2]);
        pci_request::put(blocks, words[3]);
    }
    return status;
}

uint32_t frameWindow(int64_t handle, uint32_t nr, uint8_t stream, uint64_t* first, uint32_t* index, uint32_t* count)
{
    DriverRequestArgs args = pci_request::record(kDataFrameWindow);
    args.payload.frameWindow.stream = stream;
    const uint32_t status = pci_request::send(handle, nr, args);
    if (status == ApiSuccess) {
        const auto& window = args.payload.frameWindow;
        pci_request::put(first, pci_request::join(window.addressLow, window.addressHigh));
        pci_request::put(index, window.firstIndex);
        pci_request::put(count, window.count);
    }
    return status;
}

} // namespace

uint32_t PciAsyncConfigureMemory(int64_t handle, int32_t stream, uint64_t address, uint32_t blockBytes,
                                 uint32_t blocks)
{
    return memorySet(handle, 92, stream, address, blockBytes, blocks);
}

uint32_t PciAsyncGetMemoryConfiguration(int64_t handle, int32_t stream, uint64_t* address, uint32_t* blockBytes,
                                        uint32_t* blocks)
{
    return memoryGet(handle, 93, stream, address, blockBytes, blocks);
}

uint32_t PciAsyncConfigureTxMemory(int64_t handle, int32_t channel, uint64_t address, uint32_t blockBytes,
                                   uint32_t blocks)
{
    return memorySet(handle, 124, channel, address, blockBytes, blocks);
}

uint32_t PciAsyncGetTxMemoryConfiguration(int64_t handle, int32_t channel, uint64_t* address,
                                          uint32_t* blockBytes, uint32_t* blocks)
{
    return memoryGet(handle, 125, channel, address, blockBytes, blocks);
}

uint32_t PciAsyncDmaStart(int64_t handle, int32_t stream)
{
    return asyncValue(handle, 94, stream);
}

uint32_t PciAsyncDmaStop(int64_t handle, int32_t stream)
{
    return asyncValue(handle, 95, stream);
}

uint32_t PciAsyncWaitFrames(int64_t handle, uint8_t stream, uint64_t* first, uint32_t* index, uint32_t* count)
{
    return frameWindow(handle, 96, stream, first, index, count);
}

uint32_t PciAsyncWaitFramesNowrapRingbuf(int64_t handle, uint8_t stream, uint64_t* first, uint32_t* index,
                                         uint32_t* count)
{
    return frameWindow(handle, 97, stream, first, index, count);
}

uint32_t PciAsyncPollFrames(int64_t handle, uint8_t stream, uint64_t* first, uint32_t* index, uint32_t* count)
{
    return frameWindow(handle, 98, stream, first, index, count);
}

uint32_t PciAsyncPollFramesNowrapRingbuf(int64_t handle, uint8_t stream, uint64_t* first, uint32_t* index,
                                         uint32_t* count)
{
    return frameWindow(handle, 99, stream, first, index, count);
}

uint32_t PciAsyncConsumeFrames(int64_t handle, int32_t stream, uint32_t count)
{
    return asyncPair(handle, 100, static_cast<int32_t>(count), stream);
}

uint32_t PciAsyncSetBackendCan(int64_t handle, int32_t stream, int32_t channels)
{
    return asyncPair(handle, 101, channels, stream);
}

uint32_t PciAsyncSetBackendUart(int64_t handle, int32_t value)
{
    return asyncValue(handle, 102, value);
}

uint32_t PciAsyncSetPollTimeMs(int64_t handle, int32_t first, int32_t second)
{
    DriverRequestArgs args = pci_request::record(kDataCounters);
    args.payload.counters.bufferSelect = first;
    args.payload.counters.value = static_cast<uint32_t>(second);
    return pci_request::send(handle, 123, args);
}

uint32_t PciAsyncUartStart(int64_t handle, int32_t value)
{
    return asyncValue(handle, 113, value);
}

uint32_t PciAsyncCanMcp2515ReadRegister(int64_t handle, int32_t first, int32_t second, uint8_t third, uint8_t* value)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    args.payload.words[2] = static_cast<uint32_t>(first);
    args.payload.words[0] = static_cast<uint32_t>(second);
    args.payload.words[1] = third;
    const uint32_t status = pci_request::send(handle, 103, args);
    if (status == ApiSuccess)
        pci_request::put(value, args.payload.words[0] & 0xFF);
    return status;
}

uint32_t PciAsyncCanMcp2515WriteRegister(int64_t handle, int32_t first, int32_t second, uint8_t third, uint8_t fourth)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    args.payload.words[3] = static_cast<uint32_t>(first);
    args.payload.words[0] = static_cast<uint32_t>(second);
    args.payload.words[1] = third;
    args.payload.words[2] = fourth;
    return pci_request::send(handle, 104, args);
}

uint32_t PciAsyncCanConfigureChannel(int64_t handle, int32_t stream, uint8_t channel, const CanChannelConfig& config)
{
    DriverRequestArgs args = pci_request::record(kDataCanChannel);
    auto& c = args.payload.canChannel;
    c.stream = stream;
    c.channel = channel;
    c.cnf12[0] = static_cast<uint8_t>(config.cnf12);
    c.cnf12[1] = static_cast<uint8_t>(config.cnf12 >> 8);
    c.cnf3 = config.cnf3;
    c.listenOnly = config.listenOnly;
    c.loopback = config.loopback;
    c.syncCounter = static_cast<uint8_t>(config.syncCounter);
    return pci_request::send(handle, 105, args);
}

uint32_t PciAsyncCanGetChannelConfiguration(int64_t handle, int32_t stream, uint8_t channel, uint8_t (*cnf)[3],
                                            int32_t* listenOnly, int32_t* syncCounter)
{
    DriverRequestArgs args = pci_request::record(kDataCanChannel);
    auto& c = args.payload.canChannel;
    c.stream = stream;
    c.channel = channel;
    const uint32_t status = pci_request::send(handle, 106, args);
    if (status != ApiSuccess)
        return status;
    if (c.syncCounter > 2)
        return ApiCANBadCounter;
    if (cnf != nullptr) {
        (*cnf)[0] = c.cnf12[0];
        (*cnf)[1] = c.cnf12[1];
        (*cnf)[2] = c.cnf3;
    }
    pci_request::put(listenOnly, c.listenOnly);
    pci_request::put(syncCounter, c.syncCounter);
    return status;
}

uint32_t PciAsyncCanSendFrame(int64_t handle, int32_t stream, const CanTxFrame& frame)
{
    if (frame.channelNumber() == CanTxFrame::kNoChannel)
        return ApiInvalidChannelNo;
    DriverRequestArgs args = pci_request::record(kDataCanFrame);
    auto& f = args.payload.canFrame;
    f.stream = stream;
    f.identifier = frame.identifier();
    f.flags = static_cast<uint8_t>((frame.isExtendedId() ? 1 : 0) | (frame.isErrorFrame() ? 2 : 0) |
                                   (frame.sendFlag() ? 4 : 0));
    f.channel = static_cast<uint8_t>(frame.channelNumber());
    f.dataLength = static_cast<uint8_t>(frame.dataLength());
    std::memcpy(f.data, frame.data(), std::min<uint32_t>(frame.dataLength(), 8));
    return pci_request::send(handle, 107, args);
}

uint32_t PciAsyncCanStartChannel(int64_t handle, int32_t stream, int32_t channel)
{
    return asyncPair(handle, 108, channel, stream);
}

uint32_t PciAsyncCanStopChannel(int64_t handle, int32_t stream, int32_t channel)
{
    return asyncPair(handle, 109, channel, stream);
}

uint32_t PciAsyncCanTxStart(int64_t handle, int32_t channel)
{
    return asyncValue(handle, 126, channel);
}

uint32_t PciAsyncCanTxStop(int64_t handle, int32_t channel)
{
    return asyncValue(handle, 127, channel);
}

uint32_t PciAsyncCanTxGetFramesBuffAvail(int64_t handle, int32_t channel, uint32_t* frames)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    args.payload.words[0] = static_cast<uint32_t>(channel);
    const uint32_t status = pci_request::send(handle, 128, args);
    if (status == ApiSuccess)
        pci_request::put(frames, args.payload.words[0]);
    return status;
}

uint32_t PciAsyncCanTxCommitFrames(int64_t handle, int32_t channel, int32_t count)
{
    return asyncPair(handle, 129, channel, count);
}

uint32_t PciAsyncCanTxGetWritePtr(int64_t handle, int32_t channel, void** writePtr)
{
    DriverRequestArgs args = pci_request::record(kDataGeneral);
    args.payload.words[4] = static_cast<uint32_t>(channel);
    const uint32_t status = pci_request::send(handle, 130, args);
    if (status == ApiSuccess && writePtr != nullptr)
        *writePtr = reinterpret_cast<void*>(pci_request::join(args.payload.words[0], args.payload.words[1]));
    return status;
}
