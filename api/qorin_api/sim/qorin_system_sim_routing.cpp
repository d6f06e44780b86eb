// The device functions' requests, routed by board number to the simulated boards.
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

// Routes DMA, sample count, memory, register and open or close requests to the simulated boards.
// Most methods look the board up with route(), forward the call and return its status, with
// ApiFailed when there is no simulation. The extra board number is treated apart in some of them:
// the buffer setup requests accept it, while the position and commit requests refuse it. Read
// positions come from acqSystem_ rather than from the board.
uint32_t QorinSystemSim::dmaBufferGet(int board, uint32_t buffer, uint8_t*& memory, uint32_t& elementSize,
                                 uint32_t& elementsPerBlock, uint32_t& blockCount)
{
    if (board == extraBoardNumber)
        return ApiSuccess;
    QorinBoardSim* sim = route(board);
    return sim ? sim->getDmaBufferInfo(buffer, memory, elementSize, elementsPerBlock, blockCount) : ApiFailed;
}

uint32_t QorinSystemSim::dmaBufferInit(int board, uint32_t buffer, uint8_t* memory, uint32_t elementSize,
                                  uint32_t elementsPerBlock, uint32_t blockCount)
{
    QorinBoardSim* sim = route(board);
    // A null simulation is let through only for the extra board, which returns before the last
    // line, so sim is valid when it is dereferenced there.
    if (sim == nullptr && board != extraBoardNumber)
        return ApiFailed;
    // The sample rate is published before the buffer is initialised, and for the extra board it is
    // the only effect of the call.
    publishSampleRate(board);
    if (board == extraBoardNumber)
        return ApiSuccess;
    return sim->dmaBufferInit(buffer, memory, elementSize, elementsPerBlock, blockCount);
}

uint32_t QorinSystemSim::dmaOpen(int board, uint32_t buffer)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->dmaOpen(buffer) : ApiFailed;
}

uint32_t QorinSystemSim::dmaClose(int board, uint32_t buffer)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->dmaClose(buffer) : ApiFailed;
}

uint32_t QorinSystemSim::dmaStart(int board, uint32_t buffer)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->dmaStart(buffer) : ApiFailed;
}

uint32_t QorinSystemSim::startAsyncDma(int board)
{
    // Nothing is started here; the request only checks that the board number has a simulation.
    return route(board) ? ApiSuccess : ApiFailed;
}

uint32_t QorinSystemSim::stopAsyncDma(int board)
{
    return route(board) ? ApiSuccess : ApiFailed;
}

uint32_t QorinSystemSim::getAvailSampleCount(int board, uint32_t buffer, uint32_t& count)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->getAvailSampleCount(buffer, count) : ApiFailed;
}

uint32_t QorinSystemSim::waitAvailSampleCount(int board, uint32_t buffer, uint32_t& count)
{
    QorinBoardSim* sim = route(board);
    // A wait on a missing board answers ApiSuccess, unlike getAvailSampleCount(), and leaves count
    // as the caller set it.
    return sim ? sim->waitAvailSampleCount(buffer, count) : ApiSuccess;
}

uint32_t QorinSystemSim::setFreeSampleCount(int board, uint32_t buffer, uint32_t count)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->setFreeSampleCount(buffer, count) : ApiFailed;
}

uint32_t QorinSystemSim::getBufferFreeMem(int board, uint32_t buffer, uint32_t& free)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->getBufferFreeMem(buffer, free) : ApiFailed;
}

uint32_t QorinSystemSim::waitBufferFreeMem(int board, uint32_t buffer, uint32_t& free)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->waitBufferFreeMem(buffer, free) : ApiFailed;
}

uint32_t QorinSystemSim::getBoardMemSize(int board, uint32_t, uint32_t& size)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr)
        return ApiFailed;
    // The size is always that of the output buffer, as the buffer argument is unnamed and ignored;
    // getBoardFreeMem() works the same way, so the two values belong together.
    size = static_cast<uint32_t>(sim->getOutputBuffer().sizeBytes());
    return ApiSuccess;
}

uint32_t QorinSystemSim::getBoardFreeMem(int board, uint32_t, uint32_t& free)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr)
        return ApiFailed;
    free = sim->getOutputBuffer().freeBytes();
    return ApiSuccess;
}

uint32_t QorinSystemSim::getCurrentStartPosition(int board, uint32_t buffer, uint8_t*& position)
{
    // Only buffer 0 has a start position; other buffers fail without touching position.
    if (board == extraBoardNumber || route(board) == nullptr || buffer != 0)
        return ApiFailed;
    return boolStatus(acqSystem_->readPosition(static_cast<uint32_t>(board), position));
}

uint32_t QorinSystemSim::getWriteCursorPosition(int board, uint32_t buffer, uint8_t*& position)
{
    QorinBoardSim* sim = board == extraBoardNumber ? nullptr : route(board);
    // Measurement buffers 0 and 1 are the valid choices, so the index is checked before
    // getMeasurementBuffer() is called.
    if (sim == nullptr || buffer > 1)
        return ApiFailed;
    position = sim->getMeasurementBuffer(buffer).writeCursor().address();
    return ApiSuccess;
}

uint32_t QorinSystemSim::commitOutputSamples(int board, uint32_t buffer, uint32_t count)
{
    QorinBoardSim* sim = board == extraBoardNumber ? nullptr : route(board);
    if (sim == nullptr)
        return ApiFailed;
    // Only buffer 1 takes committed output samples; for another buffer the call succeeds and count
    // is ignored.
    return buffer == 1 ? sim->commitOutputSamples(count) : ApiSuccess;
}

uint32_t QorinSystemSim::registerRead(int board, uint32_t bar, uint32_t offset, uint32_t& value)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->registerRead(bar, offset, value) : ApiFailed;
}

uint32_t QorinSystemSim::registerWrite(int board, uint32_t bar, uint32_t offset, uint32_t value)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->registerWrite(bar, offset, value) : ApiFailed;
}

uint32_t QorinSystemSim::deviceOpen(int board)
{
    // Opening and closing use getBoardSim() instead of route() and have no failure branch, so they
    // just set the flag and report ApiSuccess.
    getBoardSim(board).setOpen(true);
    return ApiSuccess;
}

uint32_t QorinSystemSim::deviceClose(int board)
{
    getBoardSim(board).setOpen(false);
    return ApiSuccess;
}

} // namespace sim
