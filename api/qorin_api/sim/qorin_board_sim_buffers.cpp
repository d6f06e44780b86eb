// The DMA buffer operations of a simulated board: set-up, fill levels and waits.
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_sleep.h"
#include "qorin_api/sim/sim_status.h"

#include <algorithm>

namespace sim {

namespace {
constexpr int waitPasses = 19;

// Milliseconds until missing samples are due at rate; at least 1, also for rate 0.
uint32_t waitMilliseconds(uint32_t missing, uint32_t rate)
{
    if (rate == 0)
        return 1;
    return std::max<uint32_t>(1, static_cast<uint32_t>(uint64_t {missing} * 1000 / rate));
}
} // namespace

uint32_t QorinBoardSim::sampleRate(uint32_t rateEntry) const
{
    const float rate = boardAccess().getSampleRateEntry(board(), static_cast<int>(rateEntry)).rate;
    return rate > 0.0F && rate < 4294967296.0F ? static_cast<uint32_t>(rate) : 0;
}

uint32_t QorinBoardSim::dmaOpen(uint32_t n)
{
    if (n > 1)
        return ApiFailed;
    return n == 0 ? dma_.open() : ApiSuccess;
}

uint32_t QorinBoardSim::dmaClose(uint32_t n)
{
    if (n > 1)
        return ApiFailed;
    return n == 0 ? dma_.close() : ApiSuccess;
}

uint32_t QorinBoardSim::dmaStart(uint32_t n)
{
    if (n > 1)
        return ApiFailed;
    return n == 0 ? dma_.start() : ApiSuccess;
}

uint32_t QorinBoardSim::dmaBufferInit(uint32_t n, uint8_t* memory, uint32_t elementSize, uint32_t elementsPerBlock,
                                 uint32_t blockCount)
{
    if (n > 1)
        return ApiFailed;
    geometry_[n] = {elementSize, elementsPerBlock, blockCount};
    if (!configureDmaBuffer(n, memory))
        return ApiFailed;
    return dma_.configure();
}

bool QorinBoardSim::configureDmaBuffer(uint32_t n, uint8_t* memory)
{
    const BufferGeometry& geometry = geometry_[n];
    acq_sim::MeasurementBuffer& buffer = *measurementBuffers_[n];
    const bool laid = buffer.attach(static_cast<int32_t>(geometry.elementSize),
                                    static_cast<int32_t>(geometry.elementsPerBlock),
                                    static_cast<int32_t>(geometry.blockCount), memory);
    if (!laid || memory == nullptr)
        return laid;
    if (n == 0) {
        buffer.zero();
        return acqSystem().attachBuffer(boardNumber_, false, &buffer);
    }
    const uint64_t blockBytes = uint64_t {geometry.elementSize} * geometry.elementsPerBlock;
    if (blockBytes != 0 && isAnalogOutputBoard()) {
        outputBuffer_->attachWithCapacity(static_cast<int32_t>(geometry.elementSize),
                                          static_cast<int32_t>(geometry.elementsPerBlock),
                                          static_cast<int32_t>(outputAreaBytes / blockBytes), outputArea_.data(),
                                          outputArea_.size());
    }
    return laid;
}

uint32_t QorinBoardSim::getDmaBufferInfo(uint32_t n, uint8_t*& memory, uint32_t& elementSize,
                                    uint32_t& elementsPerBlock, uint32_t& blockCount)
{
    if (n > 1)
        return ApiFailed;
    const acq_sim::MeasurementBuffer& buffer = *measurementBuffers_[n];
    memory = buffer.data();
    elementSize = static_cast<uint32_t>(buffer.scanSize());
    elementsPerBlock = static_cast<uint32_t>(buffer.scansPerBlock());
    blockCount = static_cast<uint32_t>(buffer.blockCount());
    return ApiSuccess;
}

uint32_t QorinBoardSim::getAvailSampleCount(uint32_t n, uint32_t& out)
{
    if (acq_.getState() == QorinAcqSM::Idle) {
        out = 0;
        return ApiSuccess;
    }
    if (n != 0)
        return ApiSuccess;
    if (!acqSystem().generateAndCount(boardNumber_, out))
        return sampleBufferStatus(acqSystem().errorState(boardNumber_));
    return ApiSuccess;
}

uint32_t QorinBoardSim::waitAvailSampleCount(uint32_t n, uint32_t& out)
{
    out = 0;
    if (n != 0)
        return ApiSuccess;
    const uint32_t target = geometry_[0].elementsPerBlock;
    for (int pass = 0; pass < waitPasses && out == 0; ++pass) {
        uint32_t due = 0;
        if (!acqSystem().samplesDue(boardNumber_, due))
            return sampleBufferStatus(acqSystem().errorState(boardNumber_));
        if (due >= target) {
            if (!acqSystem().generateAndCount(boardNumber_, out))
                return sampleBufferStatus(acqSystem().errorState(boardNumber_));
            return ApiSuccess;
        }
        simSleepMs(waitMilliseconds(target - due, sampleRate(0)));
    }
    out = 0;
    return ApiSuccess;
}

uint32_t QorinBoardSim::setFreeSampleCount(uint32_t n, uint32_t count)
{
    if (n != 0)
        return ApiFailed;
    return boolStatus(acqSystem().freeSamples(boardNumber_, count));
}

uint32_t QorinBoardSim::getBufferFreeMem(uint32_t n, uint32_t& out)
{
    if (n > 1)
        return ApiFailed;
    out = measurementBuffers_[n]->freeScans();
    const bool outputEmpty = outputBuffer_->freeBytes() == outputBuffer_->sizeBytes() && outputBuffer_->notFull();
    if (boardAccess().getDeviceStateFlag(board()) && outputEmpty)
        return ApiOverwrite;
    return ApiSuccess;
}

uint32_t QorinBoardSim::waitBufferFreeMem(uint32_t n, uint32_t& inOut)
{
    if (inOut != 0 || n > 1)
        return ApiFailed;
    const uint32_t target = geometry_[n].elementsPerBlock;
    for (int pass = 0; pass < waitPasses; ++pass) {
        uint32_t free = 0;
        const uint32_t status = getBufferFreeMem(n, free);
        if (status != ApiSuccess)
            return status;
        if (free >= target) {
            inOut = free;
            return ApiSuccess;
        }
        simSleepMs(waitMilliseconds(target - free, sampleRate(n)));
    }
    return ApiFailed;
}

uint32_t QorinBoardSim::commitOutputSamples(uint32_t count)
{
    acq_sim::MeasurementBuffer& source = *measurementBuffers_[1];
    if (source.freeScans() < count)
        return ApiOverwrite;
    // Moving the write position by nothing would still mark an empty ring as full.
    if (count == 0)
        return ApiSuccess;
    source.advanceWrite(count);
    const uint32_t copied = source.copyTo(*outputBuffer_);
    source.advanceRead(copied);
    outputBuffer_->advanceWrite(copied);
    return ApiSuccess;
}

} // namespace sim
