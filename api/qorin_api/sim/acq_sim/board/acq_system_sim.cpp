#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"

namespace acq_sim {

AcqSystemSim::AcqSystemSim(MonotonicClock clock) : clock_(std::move(clock))
{
}

void AcqSystemSim::setBoardCount(uint32_t count)
{
    boardCount_ = count;
    boards_.resize(count);
    for (uint32_t n = 0; n < count; ++n)
        boards_[n] = std::make_shared<AcqBoardSim>(this, n);
    extra_.reset();
}

void AcqSystemSim::setupExtraBoard(uint32_t board)
{
    extraNumber_ = board;
    extra_ = std::make_shared<AcqBoardSim>(this, board);
}

void AcqSystemSim::clear()
{
    boardCount_ = 0;
    boards_.clear();
    extra_.reset();
}

AcqBoardSim* AcqSystemSim::board(uint32_t board) const
{
    if (board < boardCount_)
        return boards_[board].get();
    return extra_ != nullptr && board == extraNumber_ ? extra_.get() : nullptr;
}

void AcqSystemSim::setSyncRole(uint32_t board, uint32_t role)
{
    if (AcqBoardSim* sim = this->board(board)) {
        sim->setSyncRole(role);
        // The extra board never leads the synchronised group.
        if (role == AcqBoardSim::Master && board < boardCount_)
            masterBoard_ = board;
    }
}

void AcqSystemSim::setSampleRate(uint32_t board, uint32_t rate)
{
    if (AcqBoardSim* sim = this->board(board))
        sim->setSampleRate(rate);
}

bool AcqSystemSim::setScanDescriptor(uint32_t board, const acq_common::ScanDescriptor* descriptor)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr && sim->setScanDescriptor(descriptor);
}

bool AcqSystemSim::attachBuffer(uint32_t board, bool testOnly, MeasurementBuffer* buffer)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr && sim->attachBuffer(testOnly, buffer);
}

std::shared_ptr<IfSampleDataGenerator> AcqSystemSim::setGenerator(uint32_t board, int32_t kind, int32_t channel,
                                                                  const std::string& name)
{
    AcqBoardSim* sim = this->board(board);
    if (sim == nullptr || !sim->hasScanDescriptor())
        return {};
    return sim->createGenerator(registry_, kind, channel, name);
}

bool AcqSystemSim::removeGenerator(uint32_t board, int32_t channel, int32_t kind)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr && sim->removeGenerator(kind, channel);
}

bool AcqSystemSim::hasGenerator(uint32_t board, int32_t channel, int32_t kind)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr && sim->hasGenerator(kind, channel);
}

uint32_t AcqSystemSim::countGenerators(uint32_t board, int32_t kind)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr ? sim->countGenerators(kind) : 0;
}

void AcqSystemSim::clearGenerators(uint32_t board)
{
    if (AcqBoardSim* sim = this->board(board))
        sim->clearGenerators();
}

bool AcqSystemSim::prepareGeneration(uint32_t board)
{
    // The board's answer only says whether it pre-generated; the system goes on either way.
    if (AcqBoardSim* sim = this->board(board))
        sim->prepareGeneration();
    return true;
}

bool AcqSystemSim::start(uint32_t board)
{
    if (AcqBoardSim* sim = this->board(board))
        sim->start();
    return true;
}

bool AcqSystemSim::startSynchronized()
{
    if (masterBoard_ >= boardCount_)
        return true;
    const std::shared_ptr<AcqBoardSim> master = boards_[masterBoard_];
    master->start();
    for (const auto& sim : boards_) {
        if (sim != master)
            sim->joinTimeBase(*master);
    }
    return true;
}

bool AcqSystemSim::stop(uint32_t board)
{
    if (AcqBoardSim* sim = this->board(board))
        sim->stop();
    return true;
}

bool AcqSystemSim::stopAll()
{
    for (const auto& sim : boards_)
        sim->stop();
    return true;
}

bool AcqSystemSim::samplesDue(uint32_t board, uint32_t& count)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr && sim->samplesDue(count);
}

bool AcqSystemSim::generateAndCount(uint32_t board, uint32_t& count)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr && sim->generateAndCount(count);
}

bool AcqSystemSim::generateAndGetBlock(uint32_t board, uint8_t*& address, uint32_t& blocks)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr && sim->generateAndGetBlock(address, blocks);
}

bool AcqSystemSim::freeSamples(uint32_t board, uint32_t count)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr && sim->freeSamples(count);
}

bool AcqSystemSim::readPosition(uint32_t board, uint8_t*& address)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr && sim->readPosition(address);
}

uint64_t AcqSystemSim::samplesSinceStart(uint32_t board)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr ? sim->samplesSinceStart() : 0;
}

AcquisitionTime AcqSystemSim::acquisitionTime(uint32_t board)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr ? sim->acquisitionTime() : AcquisitionTime {};
}

uint32_t AcqSystemSim::errorState(uint32_t board)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr ? sim->errorState() : 2;
}

std::shared_ptr<AcqBoardTimeBase> AcqSystemSim::timeBase(uint32_t board)
{
    AcqBoardSim* sim = this->board(board);
    return sim != nullptr ? sim->timeBase() : nullptr;
}

} // namespace acq_sim
