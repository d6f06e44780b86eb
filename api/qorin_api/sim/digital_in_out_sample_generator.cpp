#include "qorin_api/sim/digital_in_out_sample_generator.h"

#include "qorin_api/sim/qorin_bar_sim.h"

namespace sim {

DigitalInOutSampleGenerator::DigitalInOutSampleGenerator(const acq_sim::ScanEntries& entries,
                                                         acq_sim::IfDataGeneratorTimeBase& timeBase)
    : DefaultDigitalSampleGenerator(entries, timeBase),
      firstBit_(static_cast<int32_t>(firstEntry().ChannelNr * firstEntry().DataSize)),
      endBit_(static_cast<int32_t>((firstEntry().ChannelNr + 1) * firstEntry().DataSize))
{
}

DigitalInOutSampleGenerator::~DigitalInOutSampleGenerator()
{
    if (bank_ != nullptr && observerOwner_ != nullptr) {
        bank_->removeObservers(QorinBarSim::bar1, lowOutputsRegister, this);
        bank_->removeObservers(QorinBarSim::bar1, highOutputsRegister, this);
    }
}

void DigitalInOutSampleGenerator::attachToRegisters(QorinBarSim* bank)
{
    bank_ = bank;
    if (bank == nullptr)
        return;
    uint32_t outputs = 0;
    if (firstBit_ < 32 && endBit_ <= 32)
        outputs = lowOutputsRegister;
    else if (firstBit_ >= 32)
        outputs = highOutputsRegister;
    else
        return;
    bank->addObserver(QorinBarSim::bar1, outputs, this, &DigitalInOutSampleGenerator::onRegisterWrite);
    observerOwner_ = this;
    uint32_t value = 0;
    if (bank->readRegister(QorinBarSim::bar1, outputs, value, false))
        observedValue_ = value >> (firstBit_ % 32);
}

void DigitalInOutSampleGenerator::onRegisterWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    observedValue_ = value >> (firstBit_ % 32);
}

void DigitalInOutSampleGenerator::generate(acq_sim::MeasurementBuffer& buffer, int32_t scans)
{
    if (!writable(buffer) || scans <= 0)
        return;
    const uint32_t value = observedValue_.load() & valueMask_;
    acq_sim::MeasurementBuffer::Cursor position = firstEntryPosition(buffer, firstEntry());
    for (int32_t scan = 0; scan < scans; ++scan) {
        write(position, value);
        position.advance(buffer.scanSize());
    }
    sampleCounter_ += static_cast<uint64_t>(scans);
}

} // namespace sim
