#include "qorin_api/sim/qorin_bar_sim.h"

#include <algorithm>

namespace sim {

bool QorinBarSim::init(uint32_t boardNumber)
{
    boardNumber_ = boardNumber;
    banks_[0] = std::vector<RegisterSlot>();
    banks_[1] = std::vector<RegisterSlot>(bar1Slots);
    banks_[2] = std::vector<RegisterSlot>(bar2Slots);
    return true;
}

bool QorinBarSim::isValidOffset(uint32_t bar, uint32_t offset) const
{
    return bar < bankCount && offset < banks_[bar].size();
}

RegisterSlot* QorinBarSim::slot(uint32_t bar, uint32_t offset)
{
    return isValidOffset(bar, offset) ? &banks_[bar][offset] : nullptr;
}

RegisterHooks& QorinBarSim::hooksOf(RegisterSlot& slot)
{
    if (!slot.hooks)
        slot.hooks = std::make_unique<RegisterHooks>();
    return *slot.hooks;
}

bool QorinBarSim::readRegister(uint32_t bar, uint32_t offset, uint32_t& out, bool raw)
{
    RegisterSlot* register_ = slot(bar, offset);
    if (register_ == nullptr)
        return false;
    if (raw || !register_->hooks || !register_->hooks->readHandler)
        out = register_->value;
    else
        out = register_->hooks->readHandler(*this, bar, offset, register_->value);
    return true;
}

bool QorinBarSim::writeRegister(uint32_t bar, uint32_t offset, uint32_t value, bool notify)
{
    RegisterSlot* register_ = slot(bar, offset);
    if (register_ == nullptr)
        return false;
    register_->value = value;
    if (notify && register_->hooks)
        notifyObservers(*register_, bar, offset, value);
    return true;
}

void QorinBarSim::notifyObservers(RegisterSlot& slot, uint32_t bar, uint32_t offset, uint32_t value)
{
    // By index and in place: an observer may add observers to this register (the deque keeps
    // its elements where they are when it grows at the back).
    const std::deque<RegisterObserver>& observers = slot.hooks->observers;
    for (size_t i = 0; i < observers.size(); ++i)
        observers[i].callback(*this, bar, offset, value);
}

bool QorinBarSim::installHandler(uint32_t bar, uint32_t offset, RegisterReadHandler handler)
{
    RegisterSlot* register_ = slot(bar, offset);
    if (register_ == nullptr || (register_->hooks && register_->hooks->readHandler))
        return false;
    hooksOf(*register_).readHandler = std::move(handler);
    return true;
}

void QorinBarSim::removeHandler(uint32_t bar, uint32_t offset)
{
    RegisterSlot* register_ = slot(bar, offset);
    if (register_ != nullptr && register_->hooks)
        register_->hooks->readHandler = nullptr;
}

void QorinBarSim::addObserver(uint32_t bar, uint32_t offset, const void* owner, RegisterCallback callback)
{
    RegisterSlot* register_ = slot(bar, offset);
    if (register_ != nullptr)
        hooksOf(*register_).observers.push_back({owner, std::move(callback)});
}

bool QorinBarSim::removeObservers(uint32_t bar, uint32_t offset, const void* owner)
{
    RegisterSlot* register_ = slot(bar, offset);
    if (register_ == nullptr || !register_->hooks)
        return false;
    auto& observers = register_->hooks->observers;
    const auto removed = std::erase_if(observers, [owner](const RegisterObserver& o) { return o.owner == owner; });
    return removed > 0;
}

} // namespace sim
