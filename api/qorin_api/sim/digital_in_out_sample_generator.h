#pragma once

#include "qorin_api/sim/acq_sim/generators/default_digital_sample_generator.h"

#include <atomic>
#include <cstdint>

namespace sim {

class QorinBarSim;

// Echoes the channel's bits of the board's digital output registers into every scan, so a
// read-back channel shows what the application set.
class DigitalInOutSampleGenerator : public acq_sim::DefaultDigitalSampleGenerator {
public:
    static constexpr uint32_t lowOutputsRegister = 0x40AC;
    static constexpr uint32_t highOutputsRegister = 0x40B0;

    DigitalInOutSampleGenerator(const acq_sim::ScanEntries& entries, acq_sim::IfDataGeneratorTimeBase& timeBase);
    ~DigitalInOutSampleGenerator() override;

    // Observes the register that holds the channel's bits (none for a channel straddling bit
    // 32) and takes its current value. The bank must outlive the generator.
    void attachToRegisters(QorinBarSim* bank);
    void onRegisterWrite(QorinBarSim& bank, uint32_t bar, uint32_t offset, uint32_t value);
    void generate(acq_sim::MeasurementBuffer& buffer, int32_t scans) override;

private:
    QorinBarSim* bank_ = nullptr;
    const void* observerOwner_ = nullptr;
    // Written on the thread of the register access, read by the generation pass.
    std::atomic<uint32_t> observedValue_ = 0;
    int32_t firstBit_;
    int32_t endBit_;
};

} // namespace sim
