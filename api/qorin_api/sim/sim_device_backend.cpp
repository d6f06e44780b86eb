/*
 * Serves the backend's device calls from the simulator. Calls that carry a device handle go to the
 * matching simDev function, which finds the board, while calls that carry a board number go
 * straight to the QorinSystemSim instance. The class code here keeps no state of its own and
 * mostly narrows the argument lists, dropping the values the simulation has no use for. Real
 * decisions are made in a few places only: the choice of I2C form, the double CAN configuration
 * and the overflow answer of asyncRead.
 */
#include "qorin_api/sim/sim_device_backend.h"

#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/sim/can/socket_can_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_dev.h"

namespace sim {

uint32_t SimDeviceBackend::deviceOpen(int deviceNo, void**, char (&)[kOpenErrorTextSize])
{
    // Only the status is produced: the handle out and the error text buffer are left untouched, so
    // a caller must not expect either to be filled.
    return simDevDeviceOpen(deviceNo);
}

uint32_t SimDeviceBackend::deviceClose(void* handle)
{
    return simDevDeviceClose(handle);
}

void SimDeviceBackend::resetSimulatedBoard(int board)
{
    QorinSystemSim& system = *QorinSystemSim::instance();
    // The reset comes first and the hooks for the board's type are installed on the board it
    // leaves behind; keep the two calls together and in this order.
    system.resetBoard(board);
    system.installTypeSpecificHooks(board);
}

void SimDeviceBackend::setupExtraBoard()
{
    QorinSystemSim::instance()->setupExtraBoard();
}

void SimDeviceBackend::updateChannelGenerator(int board, int channel, int channelType)
{
    // The board number is used as given, with no handle lookup and no status to report back.
    QorinSystemSim::instance()->updateChannelGenerator(board, channel, channelType);
}

std::shared_ptr<IfSimulatedCanLink> SimDeviceBackend::simulatedCanLink(int board)
{
    // The result is empty when the board's CAN simulator is not a SocketCanSim or there is none,
    // so callers have to test it. Otherwise it shares ownership with the simulator pointer it was
    // cast from.
    return std::dynamic_pointer_cast<SocketCanSim>(QorinSystemSim::instance()->getCANSim(board));
}

uint32_t SimDeviceBackend::registerRead(void* h, uint32_t bar, uint32_t offset, uint32_t* data)
{
    return simDevRegisterRead(h, bar, offset, data);
}

uint32_t SimDeviceBackend::registerWrite(void* h, uint32_t bar, uint32_t offset, uint32_t data)
{
    return simDevRegisterWrite(h, bar, offset, data);
}

uint32_t SimDeviceBackend::selectI2C(void* h, int channel)
{
    return simDevSelectI2C(h, channel);
}

uint32_t SimDeviceBackend::writeByteI2C(void* h, uint8_t data, I2cWriteForm form)
{
    // The form picks the start and stop flags: startNoStop opens a transfer, noStartNoStop
    // continues it and noStartStop ends it.
    switch (form) {
    case I2cWriteForm::startNoStop:
        return simDevWriteByteI2CStart(h, data);
    case I2cWriteForm::noStartNoStop:
        return simDevWriteByteI2C(h, data);
    case I2cWriteForm::noStartStop:
        return simDevWriteByteI2CStop(h, data);
    }
    // Reached only for a value outside the three forms; nothing is written to the bus then.
    return ApiFailed;
}

uint32_t SimDeviceBackend::readByteI2C(void* h, uint8_t* data, I2cReadForm form)
{
    // Any form other than noStartStop is read without a stop, so no value is refused here, unlike
    // in writeByteI2C.
    return form == I2cReadForm::noStartStop ? simDevReadByteI2CStop(h, data) : simDevReadByteI2C(h, data);
}

uint32_t SimDeviceBackend::dmaBufferInit(void* h, int bs, uint64_t buffer, uint32_t scan, uint32_t block,
                                         uint32_t count)
{
    return simDevDmaBufferInit(h, bs, buffer, scan, block, count);
}

uint32_t SimDeviceBackend::dmaBufferGet(void* h, int bs, uint64_t* buffer, uint32_t* scan, uint32_t* block,
                                        uint32_t* count)
{
    return simDevDmaBufferGet(h, bs, buffer, scan, block, count);
}

uint32_t SimDeviceBackend::dmaOpen(void* h, int bs)
{
    return simDevDmaOpen(h, bs);
}

uint32_t SimDeviceBackend::dmaClose(void* h, int bs)
{
    return simDevDmaClose(h, bs);
}

uint32_t SimDeviceBackend::dmaStart(void* h, int bs)
{
    return simDevDmaStart(h, bs);
}

uint32_t SimDeviceBackend::getAvailSampleCount(void* h, int bs, uint32_t* count)
{
    return simDevGetAvailSampleCount(h, bs, count);
}

uint32_t SimDeviceBackend::waitAvailSampleCount(void* h, int bs, uint32_t* count)
{
    return simDevWaitAvailSampleCount(h, bs, count);
}

uint32_t SimDeviceBackend::setFreeSampleCount(void* h, int bs, uint32_t count)
{
    return simDevSetFreeSampleCount(h, bs, count);
}

uint32_t SimDeviceBackend::getCurrentStartPos(void* h, int bs, uint64_t* position)
{
    return simDevGetCurrentStartPos(h, bs, position);
}

uint32_t SimDeviceBackend::clearBufferError(void* h, int bs)
{
    // The buffer number has no effect: the answer is success for any bs.
    return simDevClearBufferError(h, bs);
}

uint32_t SimDeviceBackend::getBufferFreeMem(void* h, int bs, uint32_t* freeMem)
{
    return simDevGetBufferFreeMem(h, bs, freeMem);
}

uint32_t SimDeviceBackend::waitBufferFreeMem(void* h, int bs, uint32_t* freeMem)
{
    return simDevWaitBufferFreeMem(h, bs, freeMem);
}

uint32_t SimDeviceBackend::getBufferCommitSamples(void* h, int bs, uint32_t count)
{
    return simDevGetBufferCommitSamples(h, bs, count);
}

uint32_t SimDeviceBackend::getBoardFreeMem(void* h, int bs, uint32_t* freeMem)
{
    return simDevGetBoardFreeMem(h, bs, freeMem);
}

uint32_t SimDeviceBackend::getBoardMemSize(void* h, int bs, uint32_t* size)
{
    return simDevGetBoardMemSize(h, bs, size);
}

uint32_t SimDeviceBackend::acqStart(void* h)
{
    return simDevAcqStart(h);
}

uint32_t SimDeviceBackend::finishAcqStop(void* h)
{
    return simDevFinishAcqStop(h);
}

uint32_t SimDeviceBackend::openPxiCan(void* h, int)
{
    // CAN and UART opening share one board-wide start, so the ignored integer does not limit it to
    // a single stream.
    return simDevAsyncDmaStart(h);
}

uint32_t SimDeviceBackend::closePxiCan(void* h, int)
{
    return simDevAsyncDmaStop(h);
}

uint32_t SimDeviceBackend::openDmaUart(void* h, int)
{
    return simDevAsyncDmaStart(h);
}

uint32_t SimDeviceBackend::stopDmaUart(void* h, int)
{
    // The same stop as in closePxiCan: it ends the asynchronous DMA of the whole board, whichever
    // of the two names is used.
    return simDevAsyncDmaStop(h);
}

uint32_t SimDeviceBackend::initDma(void* h, int, uint64_t memory, uint32_t elementSize, uint32_t elementCount)
{
    // The unnamed integer is dropped, so the ring is set up per board; initTxBuffer, by contrast,
    // passes its channel on.
    return simDevInitDma(h, memory, elementSize, elementCount);
}

uint32_t SimDeviceBackend::initTxBuffer(void* h, int channel, uint64_t memory, uint32_t elementSize,
                                        uint32_t elementCount)
{
    return simDevInitTxBuffer(h, channel, memory, elementSize, elementCount);
}

uint32_t SimDeviceBackend::startPxiCan(void* h, int, int channel)
{
    // Of the two integers only the second, the channel, reaches the simulator.
    return simDevStartPxiCan(h, channel);
}

uint32_t SimDeviceBackend::stopPxiCan(void* h, int, int channel)
{
    return simDevStopPxiCan(h, channel);
}

uint32_t SimDeviceBackend::setPropPxiCan(void* h, int, int channel, const QorinCanChannelSettings& settings,
                                         const CanChannelConfig& config)
{
    // A CAN simulator that refuses the channel does not decide: the UART record does.
    simDevSetPropPxiCan(h, channel, settings);
    // The two argument sets go to different places: settings to the CAN channel above, config to
    // the UART record here. Both calls are made for the same channel, even when the first one
    // fails.
    return simDevSetPropUart(h, channel, config);
}

uint32_t SimDeviceBackend::canWrite(void* h, int stream, const CanTxFrame& frame)
{
    // The stream number is passed along but simDevCanWrite ignores it, so it does not influence
    // where the frame goes.
    return simDevCanWrite(h, stream, frame);
}

uint32_t SimDeviceBackend::startDmaUart(void* h, int channel)
{
    return simDevStartDmaUart(h, channel);
}

uint32_t SimDeviceBackend::asyncRead(void* h, int, uint32_t* index, uint32_t* count)
{
    // It must start at 0, because simDevAsyncRead leaves it unwritten for an unknown handle.
    uint32_t overflow = 0;
    // Index and count are filled in by this call, so they hold the read's result even when the
    // answer becomes ApiOverwrite. Only a success is replaced: ApiSuccess with an overflow of 3
    // gives ApiOverwrite, while ApiFailed stays ApiFailed.
    const uint32_t status = simDevAsyncRead(h, index, count, &overflow);
    // A simulated ring that lost frames answers as the driver does for its overwritten ring.
    return status == ApiSuccess && overflow != 0 ? ApiOverwrite : status;
}

uint32_t SimDeviceBackend::asyncSetFreeSampleCount(void* h, int, uint32_t count)
{
    // On a board with CAN channels this succeeds without freeing anything.
    return simDevAsyncSetFreeSampleCount(h, count);
}

uint32_t SimDeviceBackend::canTxGetFramesBuffAvail(void* h, int channel, uint32_t* frames)
{
    return simDevCanTxGetFramesBuffAvail(h, channel, frames);
}

uint32_t SimDeviceBackend::canTxGetWritePtr(void* h, int channel, void** writePtr)
{
    return simDevCanTxGetWritePtr(h, channel, writePtr);
}

uint32_t SimDeviceBackend::canTxCommitFrames(void* h, int channel, int count)
{
    // The count stays signed on its way to the system; no range is checked here.
    return simDevCanTxCommitFrames(h, channel, count);
}

uint32_t SimDeviceBackend::canTxStart(void* h, int channel)
{
    // Starting changes nothing in the simulation, so frames can be committed with or without this
    // call as far as this layer is concerned.
    return simDevCanTxStart(h, channel);
}

uint32_t SimDeviceBackend::canTxStop(void* h, int channel)
{
    return simDevCanTxStop(h, channel);
}

} // namespace sim
