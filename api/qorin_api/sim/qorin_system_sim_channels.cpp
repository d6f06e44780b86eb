// The CAN and UART channel requests, routed by board number to the simulated boards.
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

// Passes CAN, UART, transmit buffer and asynchronous DMA requests to the simulated board that
// route() finds for the board number. The methods keep no state of their own and hand back the
// board's status unchanged. A board number with no simulation gives ApiFailed, unlike the
// acquisition requests, which answer ApiSuccess there. getCANSim() returns an object instead of a
// status, so it signals the same case with an empty pointer.
uint32_t QorinSystemSim::configureCanChannel(int board, int channel, const QorinCanChannelSettings& settings)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->configureCanChannel(channel, settings) : ApiFailed;
}

uint32_t QorinSystemSim::configureUartChannel(int board, int channel, const UartChannelRecord& record)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->configureUartChannel(channel, record) : ApiFailed;
}

uint32_t QorinSystemSim::startCanChannel(int board, int channel)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->startCanChannel(channel) : ApiFailed;
}

uint32_t QorinSystemSim::stopCanChannel(int board, int channel)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->stopCanChannel(channel) : ApiFailed;
}

uint32_t QorinSystemSim::startUartChannel(int board, int channel)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->startUartChannel(channel) : ApiFailed;
}

uint32_t QorinSystemSim::initDma(int board, uint8_t* memory, uint32_t elementSize, uint32_t elementCount)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->initAsyncDma(memory, elementSize, elementCount) : ApiFailed;
}

uint32_t QorinSystemSim::initTxBuffer(int board, int channel, uint8_t* memory, uint32_t elementSize,
                                      uint32_t elementCount)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->initTxBuffer(channel, memory, elementSize, elementCount) : ApiFailed;
}

// Without a board, frames is not written, so the caller must look at the status before using it.
uint32_t QorinSystemSim::canTxGetFramesBuffAvail(int board, int channel, uint32_t* frames)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->canTxGetFramesBuffAvail(channel, frames) : ApiFailed;
}

uint32_t QorinSystemSim::canTxGetWritePtr(int board, int channel, void** writePtr)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->canTxGetWritePtr(channel, writePtr) : ApiFailed;
}

uint32_t QorinSystemSim::canTxCommitFrames(int board, int channel, int count)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->canTxCommitFrames(channel, count) : ApiFailed;
}

// The three results go by reference straight to the board; when there is none they keep the
// caller's values, and only the status tells that nothing was read.
uint32_t QorinSystemSim::readCanFrames(int board, uint32_t& index, uint32_t& count, uint32_t& overflow)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->readCanFrames(index, count, overflow) : ApiFailed;
}

uint32_t QorinSystemSim::readUart(int board, uint32_t& index, uint32_t& count, uint32_t& overflow)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->readUart(index, count, overflow) : ApiFailed;
}

uint32_t QorinSystemSim::asyncSetFreeSampleCount(int board, uint32_t count)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->asyncSetFreeSampleCount(count) : ApiFailed;
}

// Unlike the buffer requests, this one has no channel argument, so the board gets nothing but the
// frame itself.
uint32_t QorinSystemSim::writeCanFrame(int board, const CanTxFrame& frame)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->writeCanFrame(frame) : ApiFailed;
}

std::shared_ptr<IfQorinCANSim> QorinSystemSim::getCANSim(int board)
{
    // The extra board number is answered before route() is asked, so it yields an empty pointer
    // whatever route() would return for it.
    if (board == extraBoardNumber)
        return {};
    QorinBoardSim* sim = route(board);
    return sim ? sim->getCANSim() : nullptr;
}

} // namespace sim
