#include "qorin_api/sim/analog_out_const_sample_generator.h"

#include "qorin_api/sim/qorin_system_sim.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

AnalogOutConstSampleGenerator::AnalogOutConstSampleGenerator(const acq_sim::ScanEntries& entries,
                                                             acq_sim::IfDataGeneratorTimeBase& timeBase)
    : DefaultAnalogSampleGenerator(entries, timeBase), channelNumber_(firstEntry().ChannelNr)
{
}

AnalogOutConstSampleGenerator::~AnalogOutConstSampleGenerator()
{
    if (bank_ != nullptr && observerOwner_ != nullptr)
        bank_->removeObservers(QorinBarSim::bar1, constRegister(), this);
}

bool AnalogOutConstSampleGenerator::attachToBoard(int32_t boardNumber)
{
    QorinSystemSim* system = QorinSystemSim::instance();
    try {
        bank_ = &system->getBoardSim(boardNumber).bars();
    } catch (const std::out_of_range&) {
        return true;
    }
    if (bank_->isValidOffset(QorinBarSim::bar1, constRegister())) {
        bank_->addObserver(QorinBarSim::bar1, constRegister(), this, &AnalogOutConstSampleGenerator::onRegisterWrite);
        observerOwner_ = this;
    }
    uint32_t value = 0;
    if (bank_->readRegister(QorinBarSim::bar1, constRegister(), value, false))
        registerValue_ = value;
    return true;
}

void AnalogOutConstSampleGenerator::onRegisterWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    registerValue_ = value;
}

int32_t AnalogOutConstSampleGenerator::sample(uint64_t) const
{
    return static_cast<int32_t>(registerValue_.load());
}

void AnalogOutConstSampleGenerator::samples(uint64_t, std::span<int32_t> values) const
{
    std::fill(values.begin(), values.end(), static_cast<int32_t>(registerValue_.load()));
}

} // namespace sim
