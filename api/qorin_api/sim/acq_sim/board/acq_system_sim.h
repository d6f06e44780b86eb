#pragma once

#include "qorin_api/sim/acq_sim/board/acq_board_sim.h"
#include "qorin_api/sim/acq_sim/board/acq_board_time_base.h"
#include "qorin_api/sim/acq_sim/acq_policies.h"
#include "qorin_api/sim/acq_sim/generators/generator_registry.h"
#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"

#include <memory>
#include <vector>

namespace acq_sim {

// The acquisition side of the simulated system: one AcqBoardSim per board, the generation
// policies they follow and the registry of generator names. Not locked: the simulator calls
// in from the thread of the device call (the boards lock their generator lists themselves).
class AcqSystemSim : public IfAcqSystemSim {
public:
    // A null clock reads the system's monotonic clock.
    explicit AcqSystemSim(MonotonicClock clock = {});

    void setBoardCount(uint32_t count) override;
    void setupExtraBoard(uint32_t board) override;
    // No board any more.
    void clear();
    uint32_t boardCount() const { return boardCount_; }
    uint32_t masterBoard() const { return masterBoard_; }

    bool isPolicyKey(const std::string& key) const override { return policies_.isPolicyKey(key); }
    std::string getPolicy(const std::string& key) const override { return policies_.getPolicy(key); }
    void setPolicy(const std::string& key, const std::string& value) override { policies_.setPolicy(key, value); }
    uint32_t policy(AcqPolicies::Policy which) const { return policies_.value(which); }

    GeneratorRegistry& registry() { return registry_; }
    const MonotonicClock& clock() const { return clock_; }
    // The clock of the boards' next starts.
    void setClock(MonotonicClock clock) { clock_ = std::move(clock); }

    void setSyncRole(uint32_t board, uint32_t role) override;
    void setSampleRate(uint32_t board, uint32_t rate) override;
    bool setScanDescriptor(uint32_t board, const acq_common::ScanDescriptor* descriptor) override;
    bool attachBuffer(uint32_t board, bool testOnly, MeasurementBuffer* buffer) override;
    std::shared_ptr<IfSampleDataGenerator> setGenerator(uint32_t board, int32_t kind, int32_t channel,
                                                        const std::string& name) override;
    bool removeGenerator(uint32_t board, int32_t channel, int32_t kind) override;
    bool hasGenerator(uint32_t board, int32_t channel, int32_t kind) override;
    uint32_t countGenerators(uint32_t board, int32_t kind) override;
    void clearGenerators(uint32_t board) override;
    bool prepareGeneration(uint32_t board) override;
    bool start(uint32_t board) override;
    bool startSynchronized() override;
    bool stop(uint32_t board) override;
    bool stopAll() override;
    bool samplesDue(uint32_t board, uint32_t& count) override;
    bool generateAndCount(uint32_t board, uint32_t& count) override;
    bool generateAndGetBlock(uint32_t board, uint8_t*& address, uint32_t& blocks) override;
    bool freeSamples(uint32_t board, uint32_t count) override;
    bool readPosition(uint32_t board, uint8_t*& address) override;
    uint64_t samplesSinceStart(uint32_t board) override;
    AcquisitionTime acquisitionTime(uint32_t board) override;
    uint32_t errorState(uint32_t board) override;
    std::shared_ptr<AcqBoardTimeBase> timeBase(uint32_t board) override;

    // The board of that number; null for one it does not hold.
    AcqBoardSim* board(uint32_t board) const;

private:
    MonotonicClock clock_;
    uint32_t boardCount_ = 0;
    uint32_t masterBoard_ = 0;
    std::vector<std::shared_ptr<AcqBoardSim>> boards_;
    std::shared_ptr<AcqBoardSim> extra_;
    uint32_t extraNumber_ = 0;
    AcqPolicies policies_;
    GeneratorRegistry registry_;
};

} // namespace acq_sim
