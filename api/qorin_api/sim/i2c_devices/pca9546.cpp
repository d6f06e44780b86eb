#include "qorin_api/sim/i2c_devices/pca9546.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include "xml_wrapper/xpugi.h"

#include <stdexcept>
#include <string>

namespace qorin_api_sim::pca9546 {

// Transfer states; each throws std::runtime_error for what it cannot take.
class Device::State : public StateOf<Device> {
public:
    using StateOf::StateOf;

    // Whether the address byte of a start belongs to this state.
    virtual bool matches(uint8_t byte) const = 0;
    virtual void onMismatch() = 0;
    virtual void onByte(uint8_t byte, bool start, bool stop) = 0;
    virtual void read(uint8_t* out, bool start, bool stop) = 0;
};

class Device::Idle final : public Device::State {
public:
    using State::State;

    bool matches(uint8_t byte) const override { return device_.isOwn(byte); }
    void onMismatch() override { device_.current_ = device_.forwarding_.get(); }

    void onByte(uint8_t byte, bool start, bool stop) override
    {
        if (!start || stop)
            throw std::runtime_error("Nothing to stop or continue");
        if (isReadByte(byte))
            device_.current_ = device_.reading_.get();
        else
            device_.current_ = device_.writing_.get();
    }

    void read(uint8_t*, bool, bool) override {}
};

class Device::Writing final : public Device::State {
public:
    using State::State;

    bool matches(uint8_t byte) const override { return device_.isOwn(byte); }
    void onMismatch() override { throw std::runtime_error("Writing state unable to handle this operation"); }

    void onByte(uint8_t byte, bool start, bool stop) override
    {
        if (start && !stop) {
            if (isReadByte(byte))
                device_.current_ = device_.reading_.get();
            return;
        }
        device_.control_ = byte;
        if (stop)
            device_.current_ = device_.idle_.get();
    }

    void read(uint8_t*, bool, bool) override { throw std::runtime_error("Cannot read in writing state"); }
};

class Device::Reading final : public Device::State {
public:
    using State::State;

    bool matches(uint8_t byte) const override { return device_.isOwn(byte); }
    void onMismatch() override { throw std::runtime_error("Reading state unable to handle this operation"); }

    void onByte(uint8_t byte, bool start, bool stop) override
    {
        if (!start || stop)
            throw std::runtime_error("Expecting start of write transaction");
        if (!isReadByte(byte))
            device_.current_ = device_.writing_.get();
    }

    void read(uint8_t* out, bool start, bool stop) override
    {
        if (start)
            throw std::runtime_error("Write already initiated");
        *out = device_.control_;
        if (stop)
            device_.current_ = device_.idle_.get();
    }
};

// Stays across stops: only a start carrying the multiplexer's own address ends it.
class Device::Forwarding final : public Device::State {
public:
    using State::State;

    bool matches(uint8_t byte) const override { return !device_.isOwn(byte); }
    void onMismatch() override { device_.current_ = device_.idle_.get(); }
    void onByte(uint8_t byte, bool start, bool stop) override { device_.forwardByte(byte, start, stop); }
    void read(uint8_t* out, bool start, bool stop) override { device_.forwardRead(out, start, stop); }
};

Device::Device(uint8_t address)
    : ChipModel(address),
      idle_(std::make_unique<Idle>(*this)),
      writing_(std::make_unique<Writing>(*this)),
      reading_(std::make_unique<Reading>(*this)),
      forwarding_(std::make_unique<Forwarding>(*this)),
      current_(idle_.get())
{
}

Device::~Device() = default;

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    address_ = address;
    control_ = 0;
    current_ = idle_.get();
    return true;
}

bool Device::attachToChannel(int channel, std::shared_ptr<IfI2CDevice> child)
{
    if (channel < 0 || channel >= kChannelCount || !child || child.get() == this)
        return false;
    std::lock_guard lock(mutex_);
    channels_[channel].push_back(std::move(child));
    return true;
}

_drv_return_code Device::onByte(uint8_t byte, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    return answerOf([&] {
        if (start && !stop && !current_->matches(byte))
            current_->onMismatch();
        current_->onByte(byte, start, stop);
    });
}

_drv_return_code Device::read(uint8_t* out, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    return answerOf([&] { current_->read(out, start, stop); });
}

bool Device::answersAddress(uint8_t address) const
{
    std::lock_guard lock(mutex_);
    if (address == address_)
        return true;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (((control_ >> channel) & 1) == 0)
            continue;
        for (const auto& child : channels_[channel]) {
            if (child->answersAddress(address))
                return true;
        }
    }
    return false;
}

pugi::xml_node Device::reachedToXml(uint8_t address, pugi::xml_node parent) const
{
    if (address != 0 && this->address() == address)
        return toXml(parent);
    std::lock_guard lock(mutex_);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (((control_ >> channel) & 1) == 0)
            continue;
        for (const auto& child : channels_[channel]) {
            if (const pugi::xml_node reached = child->reachedToXml(address, parent))
                return reached;
        }
    }
    return {};
}

template <typename Call>
void Device::forward(Call call)
{
    for (int bit = 0; bit < 8; ++bit) {
        if (((control_ >> bit) & 1) == 0)
            continue;
        // Bits 4 to 7 name no channel; the channels of lower bits have been served.
        if (bit >= kChannelCount)
            throw std::out_of_range("array<>: index out of range");
        for (const auto& child : channels_[bit]) {
            const _drv_return_code answer = call(*child);
            if (answer != ApiSuccess)
                throw answer;
        }
    }
}

void Device::forwardByte(uint8_t byte, bool start, bool stop)
{
    forward([&](IfI2CDevice& child) { return child.onByte(byte, start, stop); });
}

void Device::forwardRead(uint8_t* out, bool start, bool stop)
{
    forward([&](IfI2CDevice& child) { return child.read(out, start, stop); });
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device = appendDeviceElement(parent, "PCA9546", paddedHexAddressText(address_));
    if (!device)
        return device;
    appendTextElement(device, "ControlRegister", bitText(control_, 8));
    for (int channel = 0; channel < kChannelCount; ++channel) {
        pugi::xml_node element = device.append_child("Channel");
        xpugi::appendAttribute(element, "Number", std::to_string(channel));
        for (const auto& child : channels_[channel])
            child->toXml(element);
    }
    return device;
}

} // namespace qorin_api_sim::pca9546
