#include "qorin_api/sim/one_wire/switched_line.h"

namespace qorin_api_sim::onewire {

SwitchedLine::SwitchedLine(uint8_t connectors, Selector selector)
    : selector_(std::move(selector)), connectors_(connectors)
{
}

void SwitchedLine::setDevice(uint8_t connector, std::shared_ptr<IfOWDevice> device)
{
    std::lock_guard lock(mutex_);
    if (connector < connectors_.size())
        connectors_[connector] = std::move(device);
}

std::shared_ptr<IfOWDevice> SwitchedLine::getDevice(uint8_t connector) const
{
    std::lock_guard lock(mutex_);
    return connector < connectors_.size() ? connectors_[connector] : nullptr;
}

std::shared_ptr<IfOWDevice> SwitchedLine::selected() const
{
    const int connector = selector_();
    std::lock_guard lock(mutex_);
    if (connector < 0 || static_cast<size_t>(connector) >= connectors_.size())
        return nullptr;
    return connectors_[static_cast<size_t>(connector)];
}

bool SwitchedLine::reset()
{
    const auto chip = selected();
    return chip != nullptr && chip->reset();
}

_drv_return_code SwitchedLine::writeByte(uint8_t byte)
{
    const auto chip = selected();
    return chip != nullptr ? chip->writeByte(byte) : ApiSuccess;
}

_drv_return_code SwitchedLine::readByte(uint8_t* out)
{
    const auto chip = selected();
    return chip != nullptr ? chip->readByte(out) : ApiSuccess;
}

_drv_return_code SwitchedLine::readBit(uint8_t* out)
{
    const auto chip = selected();
    return chip != nullptr ? chip->readBit(out) : ApiSuccess;
}

_drv_return_code SwitchedLine::writeBit(uint8_t bit)
{
    const auto chip = selected();
    return chip != nullptr ? chip->writeBit(bit) : ApiSuccess;
}

} // namespace qorin_api_sim::onewire
