#pragma once

#include "qorin_api/sim/acq_sim/board/acq_board_time_base.h"
#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"
#include "qorin_api/sim/acq_sim/generators/if_sample_data_generator.h"
#include "qorin_api/sim/acq_sim/measurement_buffer.h"
#include "qorin_api/model/scandescriptor/scan_descriptor.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace acq_sim {

class AcqSystemSim;
class GeneratorRegistry;

// The acquisition of one simulated board: its generators, its clock and the ring they fill.
// Each pass works out from the clock how many samples are due, lets every generator write
// them at the ring's write position and moves the position on.
//
// The board mutex guards the item list; an item's mutex is taken inside it (never the other
// way round) around that item's generate call and its destruction. Everything else is called
// from the thread of the device call.
class AcqBoardSim : public IfDataGeneratorTimeBase {
public:
    enum SyncRole : uint32_t { Master = 0, Member = 1, Follower = 2 };

    struct SampleDataGeneratorItem {
        SampleDataGeneratorItem(int32_t kind, int32_t channel, std::shared_ptr<IfSampleDataGenerator> generator)
            : kind(kind), channel(channel), generator(std::move(generator))
        {
        }
        // Waits for a running generate of this item.
        virtual ~SampleDataGeneratorItem();

        int32_t kind;
        int32_t channel;
        std::shared_ptr<IfSampleDataGenerator> generator;
        std::mutex mutex;
    };

    AcqBoardSim(const AcqSystemSim* owner, uint32_t boardNumber);
    ~AcqBoardSim() override;
    AcqBoardSim(const AcqBoardSim&) = delete;
    AcqBoardSim& operator=(const AcqBoardSim&) = delete;

    uint32_t boardNumber() const { return boardNumber_; }
    void setSyncRole(uint32_t role) { syncRole_ = role; }
    void setSampleRate(uint32_t rate) { sampleRate_ = rate; }
    bool setScanDescriptor(const acq_common::ScanDescriptor* descriptor);
    bool hasScanDescriptor() const { return scanDescriptor_ != nullptr; }
    bool attachBuffer(bool testOnly, MeasurementBuffer* buffer);

    // Adds an item also for a name the registry does not hold; the result is then empty.
    std::shared_ptr<IfSampleDataGenerator> createGenerator(const GeneratorRegistry& registry, int32_t kind,
                                                           int32_t channel, const std::string& name);
    // True when no item of the pair remains; a pregenerated board keeps its items.
    bool removeGenerator(int32_t kind, int32_t channel);
    bool hasGenerator(int32_t kind, int32_t channel);
    uint32_t countGenerators(int32_t kind);
    void clearGenerators();

    // Before start: fills the whole ring in advance when the generation method asks for it.
    bool prepareGeneration();
    bool start();
    // Starts on the master's clock, at the master's start time.
    bool joinTimeBase(AcqBoardSim& master);
    bool stop();

    bool samplesDue(uint32_t& count);
    bool generateDueSamples();
    // A pass; count = samples written and not yet freed.
    bool generateAndCount(uint32_t& count);
    // A pass; the read address and the unfreed whole blocks.
    bool generateAndGetBlock(uint8_t*& address, uint32_t& blocks);
    bool freeSamples(uint32_t count);
    bool readPosition(uint8_t*& address);

    uint64_t samplesSinceStart() const;
    AcquisitionTime acquisitionTime() const;
    uint32_t errorState() const { return errorState_; }
    std::shared_ptr<AcqBoardTimeBase> timeBase() const { return timeBase_; }
    bool isRunning() const { return running_; }
    bool isPregenerated() const { return pregenerated_; }

    uint32_t sampleRate() const override { return static_cast<uint32_t>(sampleRate_); }
    // Both 0 without a clock (pre-generation before the start).
    uint64_t startTimeUs() const override;
    uint64_t currentTimeUs() const override;
    uint32_t sampleCounter() const override { return sampleCounter_; }

private:
    using ItemPtr = std::shared_ptr<SampleDataGeneratorItem>;

    // Latches (unless a follower) and works out the samples due since nextSampleTime;
    // dueTime becomes the end of the last whole one.
    uint64_t computeDue();
    uint32_t unfreedCount() const { return unfreedBlocks_ * scansPerBlock_ + unfreedScans_; }
    void addUnfreed(uint32_t scans);
    void clearUnfreed() { unfreedBlocks_ = unfreedScans_ = 0; }
    // "FREE_SAMPLES_AUTO": what a pass hands out is released, and only "FREE_SAMPLES_MANUALLY"
    // waits for freeSamples.
    bool freesAutomatically() const;
    void beginAcquisition(uint64_t time);
    void pregenerateBuffer();
    // Whether every generator writes the same when the pass is split into stretches of scans.
    bool joinsSplitRuns(uint64_t scans);
    // Every generator's samples of the pass; the write position and the sample counter move on.
    void generateAndAdvance(uint64_t scans);

    const AcqSystemSim* owner_;
    uint32_t boardNumber_;
    uint32_t syncRole_ = Member;
    uint64_t sampleRate_ = 0;
    uint64_t dueTime_ = 0;
    uint64_t nextSampleTime_ = 0;
    std::shared_ptr<AcqBoardTimeBase> timeBase_;
    uint32_t sampleCounter_ = 0;
    uint32_t samplesPerScan_ = 1;
    uint32_t errorState_ = 0;
    MeasurementBuffer* buffer_ = nullptr;
    std::mutex mutex_;
    std::vector<ItemPtr> items_;
    const acq_common::ScanDescriptor* scanDescriptor_ = nullptr;
    bool running_ = false;
    const AcqBoardSim* master_ = nullptr;
    std::atomic<bool> pregenerated_ = false;
    uint32_t scansPerBlock_ = 0;
    uint32_t unfreedBlocks_ = 0;
    uint32_t unfreedScans_ = 0;
};

} // namespace acq_sim
