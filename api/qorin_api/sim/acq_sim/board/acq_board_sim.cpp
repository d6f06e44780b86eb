#include "qorin_api/sim/acq_sim/board/acq_board_sim.h"

#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"
#include "qorin_api/sim/acq_sim/generators/generator_registry.h"
#include "uni/api_support/thread_pool.h"

#include <boost/thread/thread.hpp>

#include <algorithm>
#include <numeric>

namespace acq_sim {

namespace {
// From this rate on the automatic method fills the ring before the start.
constexpr uint64_t pregenerationRate = 500000;
constexpr uint64_t microsecondsPerSecond = 1000000;
// Half a first-level data cache.
constexpr uint64_t cachedStretchBytes = 16 * 1024;
} // namespace

AcqBoardSim::SampleDataGeneratorItem::~SampleDataGeneratorItem()
{
    std::lock_guard lock(mutex);
    generator.reset();
}

AcqBoardSim::AcqBoardSim(const AcqSystemSim* owner, uint32_t boardNumber) : owner_(owner), boardNumber_(boardNumber)
{
}

AcqBoardSim::~AcqBoardSim()
{
    std::lock_guard lock(mutex_);
    items_.clear();
}

bool AcqBoardSim::setScanDescriptor(const acq_common::ScanDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return false;
    scanDescriptor_ = descriptor;
    return true;
}

bool AcqBoardSim::attachBuffer(bool testOnly, MeasurementBuffer* buffer)
{
    if (buffer == nullptr)
        return false;
    if (!buffer->hasMemory()) {
        if (!testOnly)
            buffer_ = nullptr;
        return false;
    }
    if (!testOnly) {
        buffer_ = buffer;
        scansPerBlock_ = static_cast<uint32_t>(buffer->scansPerBlock());
    }
    return true;
}

std::shared_ptr<IfSampleDataGenerator> AcqBoardSim::createGenerator(const GeneratorRegistry& registry, int32_t kind,
                                                                    int32_t channel, const std::string& name)
{
    std::lock_guard lock(mutex_);
    const std::vector<acq_common::ScanEntry> entries =
        scanDescriptor_ != nullptr ? scanDescriptor_->findAll(kind, static_cast<uint32_t>(channel))
                                   : std::vector<acq_common::ScanEntry> {};
    std::shared_ptr<IfSampleDataGenerator> generator = registry.create(name, entries, *this);
    items_.push_back(std::make_shared<SampleDataGeneratorItem>(kind, channel, generator));
    return generator;
}

bool AcqBoardSim::removeGenerator(int32_t kind, int32_t channel)
{
    const auto matches = [kind, channel](const ItemPtr& item) { return item->kind == kind && item->channel == channel; };
    std::lock_guard lock(mutex_);
    // The ring holds their samples already: the items stay with it.
    if (!pregenerated_)
        std::erase_if(items_, matches);
    return std::none_of(items_.begin(), items_.end(), matches);
}

bool AcqBoardSim::hasGenerator(int32_t kind, int32_t channel)
{
    std::lock_guard lock(mutex_);
    return std::any_of(items_.begin(), items_.end(),
                       [kind, channel](const ItemPtr& item) { return item->kind == kind && item->channel == channel; });
}

uint32_t AcqBoardSim::countGenerators(int32_t kind)
{
    std::lock_guard lock(mutex_);
    return static_cast<uint32_t>(
        std::count_if(items_.begin(), items_.end(), [kind](const ItemPtr& item) { return item->kind == kind; }));
}

void AcqBoardSim::clearGenerators()
{
    std::lock_guard lock(mutex_);
    items_.clear();
    clearUnfreed();
}

bool AcqBoardSim::prepareGeneration()
{
    std::lock_guard lock(mutex_);
    if (items_.empty())
        return true;
    if (buffer_ == nullptr) {
        pregenerated_ = false;
        return false;
    }
    // Nothing to lay scans out in: no pre-generation, and none needed.
    if (buffer_->scanSize() == 0 || buffer_->scansPerBlock() == 0)
        return true;
    pregenerated_ = false;

    uint64_t samplesPerScan = 1;
    for (const ItemPtr& item : items_) {
        std::lock_guard itemLock(item->mutex);
        // An item without a generator, or with no entry, writes no sample of its own.
        const uint64_t entries = item->generator ? item->generator->entryCount() : 1;
        samplesPerScan = std::lcm(samplesPerScan, std::max<uint64_t>(entries, 1));
    }
    samplesPerScan_ = static_cast<uint32_t>(samplesPerScan);

    if (std::any_of(items_.begin(), items_.end(),
                    [](const ItemPtr& item) { return !item->generator || !item->generator->isReady(); }))
        return false;
    if (!buffer_->hasMemory())
        return false;
    switch (owner_->policy(AcqPolicies::GenerationMethod)) {
    case AcqPolicies::SampleGenAuto:
        if (sampleRate_ < pregenerationRate)
            return true;
        break;
    case AcqPolicies::SampleGenPreinit:
        break;
    default:
        return true;
    }
    pregenerateBuffer();
    return true;
}

// Called with the board mutex held: the items cannot change while the pool writes.
void AcqBoardSim::pregenerateBuffer()
{
    // Items of one channel write the same bytes: they run in one task, in list order.
    // Different channels write disjoint bytes of each scan and run in parallel.
    std::vector<std::vector<ItemPtr>> channels;
    for (const ItemPtr& item : items_) {
        const auto same = std::find_if(channels.begin(), channels.end(), [&item](const std::vector<ItemPtr>& group) {
            return group.front()->kind == item->kind && group.front()->channel == item->channel;
        });
        if (same != channels.end())
            same->push_back(item);
        else
            channels.push_back({item});
    }
    const auto scans = static_cast<int32_t>(buffer_->sizeBytes() / buffer_->scanSize());
    // The physical cores this process may run on: more workers would only take turns.
    const uint64_t cores = std::min<uint64_t>(std::max(1u, boost::thread::physical_concurrency()),
                                              uni::thread::usableCoreCount());
    uni::thread::ThreadPool pool(std::min<uint64_t>(cores, channels.size()));
    MeasurementBuffer* buffer = buffer_;
    // Every generator starts at the write position.
    for (std::vector<ItemPtr>& group : channels) {
        pool.post([group = std::move(group), buffer, scans] {
            for (const ItemPtr& item : group) {
                std::lock_guard itemLock(item->mutex);
                if (item->generator)
                    item->generator->generate(*buffer, scans);
            }
        });
    }
    pool.waitIdle();
    pregenerated_ = true;
}

void AcqBoardSim::beginAcquisition(uint64_t time)
{
    dueTime_ = nextSampleTime_ = time;
    sampleCounter_ = 0;
    clearUnfreed();
    running_ = true;
}

bool AcqBoardSim::start()
{
    timeBase_ = std::make_shared<AcqBoardTimeBase>(owner_->clock());
    if (syncRole_ != Follower)
        timeBase_->latch();
    const uint64_t time = timeBase_->latchedTime();
    timeBase_->setStartTime(time);
    beginAcquisition(time);
    return true;
}

bool AcqBoardSim::joinTimeBase(AcqBoardSim& master)
{
    master_ = &master;
    timeBase_ = master.timeBase_;
    if (!timeBase_) {
        // A master that never started: its start is now.
        timeBase_ = std::make_shared<AcqBoardTimeBase>(owner_->clock());
        timeBase_->setStartTime(timeBase_->latchedTime());
    }
    beginAcquisition(timeBase_->latchedTime());
    return true;
}

bool AcqBoardSim::stop()
{
    running_ = false;
    clearUnfreed();
    return true;
}

uint64_t AcqBoardSim::computeDue()
{
    if (syncRole_ != Follower)
        timeBase_->latch();
    dueTime_ = timeBase_->latchedTime();
    const uint64_t ticks = timeBase_->ticksPerSecond();
    // No rate, or a clock not past the next sample: nothing due, and no time to carry.
    if (sampleRate_ == 0 || dueTime_ <= nextSampleTime_) {
        dueTime_ = nextSampleTime_;
        return 0;
    }
    const uint64_t due = sampleRate_ * (dueTime_ - nextSampleTime_) / ticks;
    // The end of the last whole sample: the fraction of a period carries over.
    dueTime_ = ticks * due / sampleRate_ + nextSampleTime_;
    return due;
}

bool AcqBoardSim::samplesDue(uint32_t& count)
{
    if (!running_)
        return false;
    if (buffer_ == nullptr || !buffer_->hasMemory()) {
        count = 0;
        return true;
    }
    count = static_cast<uint32_t>(computeDue());
    return true;
}

void AcqBoardSim::addUnfreed(uint32_t scans)
{
    if (scansPerBlock_ == 0) {
        unfreedScans_ += scans;
        return;
    }
    unfreedBlocks_ += scans / scansPerBlock_;
    unfreedScans_ += scans % scansPerBlock_;
}

bool AcqBoardSim::freesAutomatically() const
{
    return owner_->policy(AcqPolicies::SampleFree) == AcqPolicies::FreeSamplesAuto;
}

bool AcqBoardSim::generateDueSamples()
{
    if (!running_)
        return false;
    if (buffer_ == nullptr || !buffer_->hasMemory())
        return true;
    const uint64_t due = computeDue();
    const uint64_t scansPerBlock = buffer_->scansPerBlock();
    const uint64_t blockCount = buffer_->blockCount();
    if (due == 0 || scansPerBlock == 0 || due / scansPerBlock < samplesPerScan_)
        return true;
    uint64_t blocks = due / scansPerBlock / samplesPerScan_;

    // The ring is never filled to its last scan.
    if (blocks * scansPerBlock + unfreedCount() >= blockCount * scansPerBlock) {
        if (owner_->policy(AcqPolicies::OverflowError) == AcqPolicies::OverflowErrorCheck) {
            errorState_ = 1;
            return false;
        }
        blocks = blockCount / 2;
        clearUnfreed();
    }
    if (owner_->policy(AcqPolicies::GenerationBuffer) == AcqPolicies::GenerateUntilBufferEnd)
        blocks = std::min<uint64_t>(blocks, buffer_->blocksToEnd());
    const uint64_t scans = blocks * scansPerBlock;
    if (scans == 0)
        return true;

    const bool freedAutomatically = freesAutomatically();
    const bool readFromWrite = freedAutomatically || unfreedCount() == 0;
    uint8_t* const firstScan = buffer_->writeCursor().address();
    if (pregenerated_) {
        buffer_->advanceWrite(scans);
        sampleCounter_ += static_cast<uint32_t>(scans * samplesPerScan_);
    } else {
        generateAndAdvance(scans);
    }
    if (readFromWrite)
        buffer_->setReadAddress(firstScan);
    // Everything older than this pass counts as consumed: its count as much as its place.
    if (freedAutomatically)
        clearUnfreed();
    addUnfreed(static_cast<uint32_t>(scans));
    const uint64_t written = scans * samplesPerScan_;
    // Samples due but not written stay due; a pass cut to half the ring may write more than
    // was due, and then the backlog is dropped.
    nextSampleTime_ = written >= due ? dueTime_
                                     : dueTime_ - (due - written) * timeBase_->ticksPerSecond() / sampleRate_;
    return true;
}

bool AcqBoardSim::joinsSplitRuns(uint64_t scans)
{
    // Counted on past 2^32 in one call, the indices would differ from the wrapped counter's.
    if (samplesPerScan_ != 1 || uint64_t {sampleCounter_} + scans > (uint64_t {1} << 32))
        return false;
    return std::all_of(items_.begin(), items_.end(),
                       [](const ItemPtr& item) { return !item->generator || item->generator->joinsSplitRuns(); });
}

void AcqBoardSim::generateAndAdvance(uint64_t scans)
{
    std::lock_guard lock(mutex_);
    // A stretch that stays in the first-level cache while every generator writes its channel.
    const uint64_t scanSize = buffer_->scanSize();
    const uint64_t stretch =
        scanSize != 0 && joinsSplitRuns(scans) ? std::max<uint64_t>(1, cachedStretchBytes / scanSize) : scans;
    for (uint64_t done = 0; done < scans;) {
        const uint64_t part = std::min(stretch, scans - done);
        for (const ItemPtr& item : items_) {
            std::lock_guard itemLock(item->mutex);
            if (item->generator)
                item->generator->generate(*buffer_, static_cast<int32_t>(part));
        }
        buffer_->advanceWrite(part);
        sampleCounter_ += static_cast<uint32_t>(part * samplesPerScan_);
        done += part;
    }
}

bool AcqBoardSim::generateAndCount(uint32_t& count)
{
    if (!generateDueSamples())
        return false;
    count = unfreedCount();
    // Handed out, they are released: a pass that writes nothing hands out nothing again.
    if (freesAutomatically())
        clearUnfreed();
    return true;
}

bool AcqBoardSim::generateAndGetBlock(uint8_t*& address, uint32_t& blocks)
{
    if (!generateDueSamples())
        return false;
    if (buffer_ == nullptr || !buffer_->hasMemory()) {
        blocks = 0;
        return true;
    }
    address = buffer_->readCursor().address();
    blocks = unfreedBlocks_;
    if (freesAutomatically())
        clearUnfreed();
    return true;
}

bool AcqBoardSim::freeSamples(uint32_t count)
{
    if (owner_->policy(AcqPolicies::SampleFree) != AcqPolicies::FreeSamplesManually || unfreedCount() < count)
        return false;
    if (scansPerBlock_ != 0) {
        unfreedBlocks_ -= count / scansPerBlock_;
        unfreedScans_ -= count % scansPerBlock_;
    } else {
        unfreedScans_ -= count;
    }
    if (buffer_ != nullptr)
        buffer_->advanceRead(count);
    return true;
}

bool AcqBoardSim::readPosition(uint8_t*& address)
{
    if (buffer_ == nullptr || !buffer_->hasMemory())
        return true;
    if (!running_) {
        address = buffer_->data();
        return false;
    }
    address = buffer_->readCursor().address();
    return true;
}

uint64_t AcqBoardSim::samplesSinceStart() const
{
    return timeBase_ ? timeBase_->samplesSinceStart(sampleRate_) : 0;
}

AcquisitionTime AcqBoardSim::acquisitionTime() const
{
    if (!running_)
        return {};
    const uint64_t now = timeBase_->now();
    const uint64_t start = timeBase_->startTime();
    const double elapsed =
        static_cast<double>(now > start ? now - start : 0) / static_cast<double>(timeBase_->ticksPerSecond());
    const double seconds = static_cast<double>(static_cast<int64_t>(elapsed));
    return {static_cast<int64_t>(seconds), static_cast<int64_t>((elapsed - seconds) * 1e9)};
}

uint64_t AcqBoardSim::startTimeUs() const
{
    if (!running_)
        return 0;
    return timeBase_->startTime() * microsecondsPerSecond / timeBase_->ticksPerSecond();
}

uint64_t AcqBoardSim::currentTimeUs() const
{
    if (!running_)
        return 0;
    return nextSampleTime_ * microsecondsPerSecond / timeBase_->ticksPerSecond();
}

} // namespace acq_sim
