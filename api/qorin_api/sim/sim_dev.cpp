/*
 * Translates driver-style calls, made with an opaque device handle, into calls on the simulated
 * system, made with a board index. A typical function resolves the handle through targetOf, checks
 * its out pointers, converts the buffer number or address, and hands back the status it gets. No
 * state is kept here: handles and channel counts come from the device table, and the boards live
 * in the system object. An unknown handle becomes -1 and is mostly passed on for the system to
 * answer; the asynchronous read, free-count and frame-write functions reject it themselves,
 * because they index the device table with it.
 */
#include "qorin_api/sim/sim_dev.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

#include <algorithm>

namespace {

using sim::QorinSystemSim;

// The instance is looked up on every call, so no reference to an earlier one is kept between
// calls.
QorinSystemSim& simulatedSystem()
{
    return *QorinSystemSim::instance();
}

// The system first: without one nothing else is looked at.
struct SimTarget {
    // A reference member, so the const auto [system, board] in the functions below still permits
    // calls that change the system.
    QorinSystemSim& system;
    // A device table index, the extra board's number, or -1 when the handle matched nothing;
    // targetOf itself rejects nothing.
    int board;
};

SimTarget targetOf(void* hDevice)
{
    QorinSystemSim& system = simulatedSystem();
    return {system, simDevBoardIndex(hDevice)};
}

// There is no range check: a negative selector wraps, so -1 reaches the system as 4294967295.
uint32_t bufferOf(int buffer_select)
{
    return static_cast<uint32_t>(buffer_select);
}

} // namespace

int simDevBoardIndex(void* hDevice)
{
    // The virtual board is matched before the table is read, so it resolves even when the table is
    // empty.
    if (hDevice == virtualBoardHandle())
        return QorinSystemSim::extraBoardNumber;
    const QorinDeviceTable& table = deviceTable();
    // The count is bounded by the array size before it limits the loop: -1 gives 0 and no search,
    // and a count above kDeviceTableSize stops at the last record.
    const int count = std::clamp(table.count, 0, kDeviceTableSize);
    for (int i = 0; i < count; ++i) {
        if (table.records[static_cast<size_t>(i)].DrvHandle == hDevice)
            return i;
    }
    return -1;
}

uint32_t simDevDeviceOpen(int device_no)
{
    // Opening goes by device number, which serves directly as the board index; the device table is
    // not consulted.
    return simulatedSystem().deviceOpen(device_no);
}

uint32_t simDevDeviceClose(void* hDevice)
{
    const auto [system, board] = targetOf(hDevice);
    return system.deviceClose(board);
}

uint32_t simDevRegisterRead(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t* data)
{
    const auto [system, board] = targetOf(hDevice);
    uint32_t value = 0;
    // The read is made before the out pointer is checked, so a null data still causes the register
    // access; its status is then replaced by ApiNullParam.
    const uint32_t status = system.registerRead(board, barIndex, offset, value);
    if (data == nullptr)
        return ApiNullParam;
    *data = status == ApiSuccess ? value : 0;
    return status;
}

uint32_t simDevRegisterWrite(void* hDevice, uint32_t barIndex, uint32_t offset, uint32_t data)
{
    const auto [system, board] = targetOf(hDevice);
    return system.registerWrite(board, barIndex, offset, data);
}

uint32_t simDevDmaBufferInit(void* hDevice, int buffer_select, uint64_t nBuffer, uint32_t scanSize,
                             uint32_t blockSize, uint32_t nBlockCount)
{
    const auto [system, board] = targetOf(hDevice);
    // The three sizes go in the order in which simDevDmaBufferGet gets them back: element size,
    // elements per block, block count.
    return system.dmaBufferInit(board, bufferOf(buffer_select), reinterpret_cast<uint8_t*>(nBuffer), scanSize,
                                blockSize, nBlockCount);
}

uint32_t simDevDmaBufferGet(void* hDevice, int buffer_select, uint64_t* nBuffer, uint32_t* scanSize,
                            uint32_t* blockSize, uint32_t* nBlockCount)
{
    const auto [system, board] = targetOf(hDevice);
    uint8_t* memory = nullptr;
    uint32_t elementSize = 0;
    uint32_t elementsPerBlock = 0;
    uint32_t blockCount = 0;
    const bool extraBoard = board == QorinSystemSim::extraBoardNumber;
    const uint32_t status =
        system.dmaBufferGet(board, bufferOf(buffer_select), memory, elementSize, elementsPerBlock, blockCount);
    // For the extra board even success leaves the four outs untouched, null or not, so a caller
    // must not rely on them there. For other boards they are written only on ApiSuccess, and then
    // all four or none.
    if (status != ApiSuccess || extraBoard)
        return status;
    if (nBuffer == nullptr || scanSize == nullptr || blockSize == nullptr || nBlockCount == nullptr)
        return ApiNullParam;
    *nBuffer = reinterpret_cast<uint64_t>(memory);
    *scanSize = elementSize;
    *blockSize = elementsPerBlock;
    *nBlockCount = blockCount;
    return status;
}

uint32_t simDevDmaOpen(void* hDevice, int buffer_select)
{
    const auto [system, board] = targetOf(hDevice);
    return system.dmaOpen(board, bufferOf(buffer_select));
}

uint32_t simDevDmaClose(void* hDevice, int buffer_select)
{
    const auto [system, board] = targetOf(hDevice);
    return system.dmaClose(board, bufferOf(buffer_select));
}

uint32_t simDevDmaStart(void* hDevice, int buffer_select)
{
    const auto [system, board] = targetOf(hDevice);
    return system.dmaStart(board, bufferOf(buffer_select));
}

uint32_t simDevGetAvailSampleCount(void* hDevice, int buffer_select, uint32_t* count)
{
    const auto [system, board] = targetOf(hDevice);
    if (count == nullptr)
        return ApiNullParam;
    // A count the board does not give (buffer 1) reads as none.
    *count = 0;
    return system.getAvailSampleCount(board, bufferOf(buffer_select), *count);
}

uint32_t simDevWaitAvailSampleCount(void* hDevice, int buffer_select, uint32_t* count)
{
    const auto [system, board] = targetOf(hDevice);
    if (count == nullptr)
        return ApiNullParam;
    // Nothing is preset here, unlike in simDevGetAvailSampleCount: the system is handed *count
    // with the caller's own value in it.
    return system.waitAvailSampleCount(board, bufferOf(buffer_select), *count);
}

uint32_t simDevSetFreeSampleCount(void* hDevice, int buffer_select, uint32_t count)
{
    const auto [system, board] = targetOf(hDevice);
    return system.setFreeSampleCount(board, bufferOf(buffer_select), count);
}

uint32_t simDevGetCurrentStartPos(void* hDevice, int buffer_select, uint64_t* position)
{
    const auto [system, board] = targetOf(hDevice);
    // Selectors other than 0 and 1 succeed without touching the position, so a null pointer passes
    // there too.
    if (buffer_select != 0 && buffer_select != 1)
        return ApiSuccess;
    if (position == nullptr)
        return ApiNullParam;
    uint8_t* address = nullptr;
    // Buffer 0 reports its current start, buffer 1 its write cursor. The address is stored
    // whatever the status is, so a failure that leaves it alone gives the caller a null address.
    const uint32_t status = buffer_select == 0 ? system.getCurrentStartPosition(board, 0, address)
                                               : system.getWriteCursorPosition(board, 1, address);
    *position = reinterpret_cast<uint64_t>(address);
    return status;
}

uint32_t simDevClearBufferError(void* hDevice, int)
{
    // The result is dropped, but the call still matters: it raises when there is no simulated
    // system, as in the neighbouring functions. Beyond that, any handle and buffer get ApiSuccess.
    targetOf(hDevice);
    return ApiSuccess;
}

uint32_t simDevGetBufferFreeMem(void* hDevice, int buffer_select, uint32_t* freeMem)
{
    const auto [system, board] = targetOf(hDevice);
    if (freeMem == nullptr)
        return ApiNullParam;
    return system.getBufferFreeMem(board, bufferOf(buffer_select), *freeMem);
}

uint32_t simDevWaitBufferFreeMem(void* hDevice, int buffer_select, uint32_t* freeMem)
{
    const auto [system, board] = targetOf(hDevice);
    if (freeMem == nullptr)
        return ApiNullParam;
    return system.waitBufferFreeMem(board, bufferOf(buffer_select), *freeMem);
}

uint32_t simDevGetBufferCommitSamples(void* hDevice, int buffer_select, uint32_t count)
{
    const auto [system, board] = targetOf(hDevice);
    // For any selector but 1 the count is ignored and the call still succeeds.
    if (buffer_select != 1)
        return ApiSuccess;
    return system.commitOutputSamples(board, 1, count);
}

uint32_t simDevGetBoardMemSize(void* hDevice, int buffer_select, uint32_t* size)
{
    const auto [system, board] = targetOf(hDevice);
    // The early return comes before the zero is stored, so for other buffers *size keeps the
    // caller's value and must not be read as an answer.
    if (buffer_select != 1)
        return ApiSuccess;
    if (size == nullptr)
        return ApiNullParam;
    *size = 0;
    return system.getBoardMemSize(board, 1, *size);
}

uint32_t simDevGetBoardFreeMem(void* hDevice, int buffer_select, uint32_t* freeMem)
{
    const auto [system, board] = targetOf(hDevice);
    if (buffer_select != 1)
        return ApiSuccess;
    if (freeMem == nullptr)
        return ApiNullParam;
    *freeMem = 0;
    // The zero stored above is what the caller sees if the system returns without giving a figure.
    return system.getBoardFreeMem(board, 1, *freeMem);
}

uint32_t simDevAcqStart(void* hDevice)
{
    const auto [system, board] = targetOf(hDevice);
    // The order is fixed: a board that fails to prepare is not started, and the caller gets the
    // preparation's own status.
    const uint32_t prepared = system.prepareAcquisition(board);
    if (prepared != ApiSuccess)
        return prepared;
    return system.startAcquisition(board);
}

uint32_t simDevFinishAcqStop(void* hDevice)
{
    const auto [system, board] = targetOf(hDevice);
    return system.stopAcquisition(board);
}

uint32_t simDevAsyncDmaStart(void* hDevice)
{
    const auto [system, board] = targetOf(hDevice);
    // This acts on the whole board, with no channel passed on; SimDeviceBackend uses it for
    // opening both CAN and UART.
    return system.startAsyncDma(board);
}

uint32_t simDevAsyncDmaStop(void* hDevice)
{
    const auto [system, board] = targetOf(hDevice);
    return system.stopAsyncDma(board);
}

uint32_t simDevSelectI2C(void* hDevice, int channel)
{
    const auto [system, board] = targetOf(hDevice);
    return system.i2cSelect(board, static_cast<uint32_t>(channel), 1);
}

uint32_t simDevWriteByteI2CStart(void* hDevice, uint8_t data)
{
    const auto [system, board] = targetOf(hDevice);
    // The two flags are start and stop, in that order. Three bytes sent as one transfer would use
    // (true, false), (false, false) and (false, true), one call each.
    return system.i2cWriteByte(board, true, false, data);
}

uint32_t simDevWriteByteI2C(void* hDevice, uint8_t data)
{
    const auto [system, board] = targetOf(hDevice);
    return system.i2cWriteByte(board, false, false, data);
}

uint32_t simDevWriteByteI2CStop(void* hDevice, uint8_t data)
{
    const auto [system, board] = targetOf(hDevice);
    return system.i2cWriteByte(board, false, true, data);
}

namespace {

// Shared body of the two read functions, which differ only in the stop flag; the start flag is
// false for both.
uint32_t readByteI2C(void* hDevice, uint8_t* data, bool stop)
{
    const auto [system, board] = targetOf(hDevice);
    uint8_t byte = 0;
    const uint32_t status = system.i2cReadByte(board, false, stop, &byte);
    // The byte goes through a local, so a failed read leaves *data as it was. With a null data the
    // read still takes place and its byte is discarded.
    if (status == ApiSuccess && data != nullptr)
        *data = byte;
    return status;
}

} // namespace

uint32_t simDevReadByteI2C(void* hDevice, uint8_t* data)
{
    return readByteI2C(hDevice, data, false);
}

uint32_t simDevReadByteI2CStop(void* hDevice, uint8_t* data)
{
    return readByteI2C(hDevice, data, true);
}

namespace {

// The device record behind a resolved board index.
const QorinChannelCounts& channelCountsOf(int board)
{
    // The board must not be negative, since the cast would turn -1 into a huge index; the callers
    // return ApiFailed for that before they come here.
    return deviceTable().records[static_cast<size_t>(board)].m_channel_counts;
}

uint8_t* memoryAt(uint64_t address)
{
    // The step through uintptr_t brings the integer to pointer width first; with 32-bit pointers
    // the upper half of the address is dropped.
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
}

} // namespace

uint32_t simDevInitDma(void* hDevice, uint64_t memory, uint32_t elementSize, uint32_t elementCount)
{
    const auto [system, board] = targetOf(hDevice);
    return system.initDma(board, memoryAt(memory), elementSize, elementCount);
}

uint32_t simDevInitTxBuffer(void* hDevice, int channel, uint64_t memory, uint32_t elementSize,
                            uint32_t elementCount)
{
    const auto [system, board] = targetOf(hDevice);
    return system.initTxBuffer(board, channel, memoryAt(memory), elementSize, elementCount);
}

uint32_t simDevCanTxGetFramesBuffAvail(void* hDevice, int channel, uint32_t* frames)
{
    // The target is resolved before the pointer check, so a missing system raises even when frames
    // is null.
    const auto [system, board] = targetOf(hDevice);
    if (frames == nullptr)
        return ApiNullParam;
    return system.canTxGetFramesBuffAvail(board, channel, frames);
}

uint32_t simDevCanTxGetWritePtr(void* hDevice, int channel, void** writePtr)
{
    const auto [system, board] = targetOf(hDevice);
    if (writePtr == nullptr)
        return ApiNullParam;
    return system.canTxGetWritePtr(board, channel, writePtr);
}

uint32_t simDevCanTxCommitFrames(void* hDevice, int channel, int count)
{
    const auto [system, board] = targetOf(hDevice);
    return system.canTxCommitFrames(board, channel, count);
}

uint32_t simDevCanTxStart(void*, int)
{
    // This answers without any lookup, so it succeeds for every handle and channel, and even
    // without a simulated system.
    return ApiSuccess;
}

uint32_t simDevCanTxStop(void*, int)
{
    return ApiSuccess;
}

uint32_t simDevSetPropPxiCan(void* hDevice, int channel, const QorinCanChannelSettings& settings)
{
    const auto [system, board] = targetOf(hDevice);
    return system.configureCanChannel(board, channel, settings);
}

uint32_t simDevSetPropUart(void* hDevice, int channel, const CanChannelConfig& config)
{
    const auto [system, board] = targetOf(hDevice);
    // The settings are repacked into the record the system takes: cnf12 becomes cnfWord, and the
    // other three keep their names.
    sim::UartChannelRecord record;
    record.settings.cnfWord = config.cnf12;
    record.settings.cnf3 = config.cnf3;
    record.settings.listenOnly = config.listenOnly;
    record.settings.syncCounter = config.syncCounter;
    return system.configureUartChannel(board, channel, record);
}

uint32_t simDevStartPxiCan(void* hDevice, int channel)
{
    const auto [system, board] = targetOf(hDevice);
    return system.startCanChannel(board, channel);
}

uint32_t simDevStopPxiCan(void* hDevice, int channel)
{
    const auto [system, board] = targetOf(hDevice);
    return system.stopCanChannel(board, channel);
}

uint32_t simDevStartDmaUart(void* hDevice, int channel)
{
    const auto [system, board] = targetOf(hDevice);
    return system.startUartChannel(board, channel);
}

uint32_t simDevAsyncRead(void* hDevice, uint32_t* index, uint32_t* count, uint32_t* overflow)
{
    const auto [system, board] = targetOf(hDevice);
    // Index and count are cleared before the handle is judged, so an unknown one gives an empty
    // result along with ApiFailed. The overflow is not written on that path, so the caller has to
    // preset it.
    if (index != nullptr)
        *index = 0;
    if (count != nullptr)
        *count = 0;
    if (board < 0)
        return ApiFailed;
    uint32_t first = 0;
    uint32_t available = 0;
    uint32_t lost = 0;
    uint32_t status = ApiSuccess;
    const QorinChannelCounts& channels = channelCountsOf(board);
    // The CAN kinds come before UART: with can 0, canfd 2 and uart 4, only CAN frames are read.
    // With all three counts 0 nothing is read, and the zeros above go out with ApiSuccess.
    if (channels.can != 0 || channels.canfd != 0)
        status = system.readCanFrames(board, first, available, lost);
    else if (channels.uart != 0)
        status = system.readUart(board, first, available, lost);
    if (index != nullptr)
        *index = first;
    if (count != nullptr)
        *count = available;
    // Only the low eight bits are handed out: 0x0103 would arrive as 3.
    if (overflow != nullptr)
        *overflow = lost & 0xFF;
    return status;
}

uint32_t simDevAsyncSetFreeSampleCount(void* hDevice, uint32_t count)
{
    const auto [system, board] = targetOf(hDevice);
    if (board < 0)
        return ApiFailed;
    // Only the can count decides here: a board with can 0 and canfd 2 still passes its count on to
    // the system.
    if (channelCountsOf(board).can != 0)
        return ApiSuccess;
    return system.asyncSetFreeSampleCount(board, count);
}

uint32_t simDevCanWrite(void* hDevice, int, const CanTxFrame& frame)
{
    const auto [system, board] = targetOf(hDevice);
    if (board < 0)
        return ApiFailed;
    // Without CAN channels the frame is dropped and the answer is still ApiSuccess, so success
    // does not prove that a frame was queued. The channel argument is not used; the system gets
    // just the board and the frame.
    if (channelCountsOf(board).can == 0)
        return ApiSuccess;
    return system.writeCanFrame(board, frame);
}
