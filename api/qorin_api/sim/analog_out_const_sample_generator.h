#pragma once

#include "qorin_api/sim/acq_sim/generators/default_analog_sample_generator.h"
#include "qorin_api/sim/if_qorin_sample_data_generator.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace sim {

class QorinBarSim;

// Echoes the value last written to the channel's analog-output constant register into every
// sample, stored by the analog width rule.
class AnalogOutConstSampleGenerator : public IfQorinSampleDataGenerator, public acq_sim::DefaultAnalogSampleGenerator {
public:
    AnalogOutConstSampleGenerator(const acq_sim::ScanEntries& entries, acq_sim::IfDataGeneratorTimeBase& timeBase);
    ~AnalogOutConstSampleGenerator() override;

    // True also for a board without registers (nothing observed then).
    bool attachToBoard(int32_t boardNumber) override;
    void onRegisterWrite(QorinBarSim& bank, uint32_t bar, uint32_t offset, uint32_t value);
    int32_t sample(uint64_t index) const override;
    void samples(uint64_t first, std::span<int32_t> values) const override;
    bool isReady() const override { return false; }

private:
    uint32_t constRegister() const { return 0x520 + 4 * channelNumber_; }

    QorinBarSim* bank_ = nullptr;
    const void* observerOwner_ = nullptr;
    uint32_t channelNumber_;
    // Written on the thread of the register access, read by the generation pass.
    std::atomic<uint32_t> registerValue_ = 0;
};

} // namespace sim
