// The device functions' requests, routed by board number to the simulated boards.
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

int QorinSystemSim::dmaBufferGet(int board, uint32_t buffer, uint8_t*& memory, uint32_t& elementSize,
                                 uint32_t& elementsPerBlock, uint32_t& blockCount)
{
    if (board == extraBoardNumber)
        return ApiSuccess;
    QorinBoardSim* sim = route(board);
    return sim ? sim->getDmaBufferInfo(buffer, memory, elementSize, elementsPerBlock, blockCount) : ApiFailed;
}

int QorinSystemSim::dmaBufferInit(int board, uint32_t buffer, uint8_t* memory, uint32_t elementSize,
                                  uint32_t elementsPerBlock, uint32_t blockCount)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr && board != extraBoardNumber)
        return ApiFailed;
    publishSampleRate(board);
    if (board == extraBoardNumber)
        return ApiSuccess;
    return sim->dmaBufferInit(buffer, memory, elementSize, elementsPerBlock, blockCount);
}

int QorinSystemSim::dmaOpen(int board, uint32_t buffer)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->dmaOpen(buffer) : ApiFailed;
}

int QorinSystemSim::dmaClose(int board, uint32_t buffer)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->dmaClose(buffer) : ApiFailed;
}

int QorinSystemSim::dmaStart(int board, uint32_t buffer)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->dmaStart(buffer) : ApiFailed;
}

int QorinSystemSim::startAsyncDma(int board)
{
    return route(board) ? ApiSuccess : ApiFailed;
}

int QorinSystemSim::stopAsyncDma(int board)
{
    return route(board) ? ApiSuccess : ApiFailed;
}

int QorinSystemSim::getAvailSampleCount(int board, uint32_t buffer, uint32_t& count)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->getAvailSampleCount(buffer, count) : ApiFailed;
}

int QorinSystemSim::waitAvailSampleCount(int board, uint32_t buffer, uint32_t& count)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->waitAvailSampleCount(buffer, count) : ApiSuccess;
}

int QorinSystemSim::setFreeSampleCount(int board, uint32_t buffer, uint32_t count)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->setFreeSampleCount(buffer, count) : ApiFailed;
}

int QorinSystemSim::getBufferFreeMem(int board, uint32_t buffer, uint32_t& free)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->getBufferFreeMem(buffer, free) : ApiFailed;
}

int QorinSystemSim::waitBufferFreeMem(int board, uint32_t buffer, uint32_t& free)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->waitBufferFreeMem(buffer, free) : ApiFailed;
}

int QorinSystemSim::getBoardMemSize(int board, uint32_t, uint32_t& size)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr)
        return ApiFailed;
    size = static_cast<uint32_t>(sim->getOutputBuffer().sizeBytes());
    return ApiSuccess;
}

int QorinSystemSim::getBoardFreeMem(int board, uint32_t, uint32_t& free)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr)
        return ApiFailed;
    free = sim->getOutputBuffer().freeBytes();
    return ApiSuccess;
}

int QorinSystemSim::getCurrentStartPosition(int board, uint32_t buffer, uint8_t*& position)
{
    if (board == extraBoardNumber || route(board) == nullptr || buffer != 0)
        return ApiFailed;
    return boolStatus(acqSystem_->readPosition(static_cast<uint32_t>(board), position));
}

int QorinSystemSim::getWriteCursorPosition(int board, uint32_t buffer, uint8_t*& position)
{
    QorinBoardSim* sim = board == extraBoardNumber ? nullptr : route(board);
    if (sim == nullptr || buffer > 1)
        return ApiFailed;
    position = sim->getMeasurementBuffer(buffer).writeCursor().address();
    return ApiSuccess;
}

int QorinSystemSim::commitOutputSamples(int board, uint32_t buffer, uint32_t count)
{
    QorinBoardSim* sim = board == extraBoardNumber ? nullptr : route(board);
    if (sim == nullptr)
        return ApiFailed;
    return buffer == 1 ? sim->commitOutputSamples(count) : ApiSuccess;
}

int QorinSystemSim::registerRead(int board, uint32_t bar, uint32_t offset, uint32_t& value)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->registerRead(bar, offset, value) : ApiFailed;
}

int QorinSystemSim::registerWrite(int board, uint32_t bar, uint32_t offset, uint32_t value)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->registerWrite(bar, offset, value) : ApiFailed;
}

int QorinSystemSim::deviceOpen(int board)
{
    getBoardSim(board).setOpen(true);
    return ApiSuccess;
}

int QorinSystemSim::deviceClose(int board)
{
    getBoardSim(board).setOpen(false);
    return ApiSuccess;
}

} // namespace sim
