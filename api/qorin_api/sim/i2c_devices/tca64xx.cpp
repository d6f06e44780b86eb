#include "qorin_api/sim/i2c_devices/tca64xx.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include "xml_wrapper/xpugi.h"

#include <stdexcept>
#include <string>

namespace qorin_api_sim::tca64xx {

void registerToXml(pugi::xml_node groupElement, int port, uint8_t value)
{
    appendRegisterElement(groupElement, "Port", std::to_string(port), value, 8);
}

// Transfer states; each throws std::runtime_error for what it cannot take.
class Device::State : public StateOf<Device> {
public:
    using StateOf::StateOf;

    virtual void enter(RegisterGroup* group) = 0;
    virtual void onByte(uint8_t byte, bool start, bool stop) = 0;
    virtual void read(uint8_t* out, bool start, bool stop) = 0;
};

class Device::Idle final : public Device::State {
public:
    using State::State;

    void enter(RegisterGroup*) override {}

    void onByte(uint8_t byte, bool start, bool stop) override
    {
        if (!start || stop || busAddressOf(byte) != device_.address_)
            return;
        // The chip keeps its command byte over a stop: the drivers' register reads end the
        // command's write with a stop before they read.
        if (isReadByte(byte)) {
            if (device_.commanded_ == nullptr)
                throw std::runtime_error("Would not know where to read from");
            device_.enter(*device_.reading_, device_.commanded_);
            return;
        }
        device_.enter(*device_.writing_, nullptr);
    }

    void read(uint8_t*, bool, bool) override {}
};

class Device::Writing final : public Device::State {
public:
    using State::State;

    void enter(RegisterGroup* group) override { group_ = group; }

    void onByte(uint8_t byte, bool start, bool stop) override
    {
        if (start && !stop) {
            device_.checkAddress(byte);
            if (isReadByte(byte))
                device_.enter(*device_.reading_, group_);
            else
                device_.enter(*this, nullptr);
            return;
        }
        if (group_ != nullptr) {
            group_->set(byte);
        } else {
            // The first data byte is the command byte. The group stays selected even when it
            // refuses the port the command names.
            group_ = &device_.selectRegister(byte);
            device_.commanded_ = group_;
            group_->select(byte);
        }
        if (stop)
            device_.enter(*device_.idle_, nullptr);
    }

    void read(uint8_t*, bool, bool) override { throw std::runtime_error("Cannot read in writing state"); }

private:
    RegisterGroup* group_ = nullptr;
};

class Device::Reading final : public Device::State {
public:
    using State::State;

    void enter(RegisterGroup* group) override { group_ = group; }

    void onByte(uint8_t byte, bool start, bool stop) override
    {
        if (!start || stop)
            throw std::runtime_error("Expecting start of write transaction");
        device_.checkAddress(byte);
        if (!isReadByte(byte))
            device_.enter(*device_.writing_, nullptr);
    }

    void read(uint8_t* out, bool start, bool stop) override
    {
        if (start)
            throw std::runtime_error("Write already initiated");
        if (group_ == nullptr)
            throw std::runtime_error("Do not know where to read from");
        *out = group_->get();
        if (stop)
            device_.enter(*device_.idle_, nullptr);
    }

private:
    RegisterGroup* group_ = nullptr;
};

Device::Device(uint8_t address, Groups groups)
    : ChipModel(address),
      groups_(std::move(groups)),
      idle_(std::make_unique<Idle>(*this)),
      writing_(std::make_unique<Writing>(*this)),
      reading_(std::make_unique<Reading>(*this)),
      current_(idle_.get())
{
}

Device::~Device() = default;

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    address_ = address;
    resetRegisters();
    commanded_ = nullptr;
    enter(*idle_, nullptr);
    return true;
}

_drv_return_code Device::onByte(uint8_t byte, bool start, bool stop)
{
    // A failure to lock is answered like any refusal.
    return answerOf([&] {
        std::lock_guard lock(mutex_);
        current_->onByte(byte, start, stop);
    });
}

_drv_return_code Device::read(uint8_t* out, bool start, bool stop)
{
    return answerOf([&] {
        std::lock_guard lock(mutex_);
        current_->read(out, start, stop);
    });
}

RegisterGroup& Device::registerGroup(int index)
{
    if (index < 0 || index >= kGroupCount)
        throw std::runtime_error("Internal error");
    return *groups_[index];
}

uint8_t Device::outputPort(int port) const
{
    std::lock_guard lock(mutex_);
    return groups_[Output]->peek(port);
}

void Device::throwInvalidCommand(uint8_t command)
{
    throw std::runtime_error("Invalid command byte " + alternateHexText(command));
}

void Device::enter(State& state, RegisterGroup* group)
{
    current_ = &state;
    state.enter(group);
}

void Device::checkAddress(uint8_t byte) const
{
    if (busAddressOf(byte) != address_)
        throw std::runtime_error("Invalid address data " + alternateHexText(byte) + " for this device (" +
                                 alternateHexText(address_) + ")");
}

void Device::resetRegisters()
{
    groups_[Output]->fill(0xFF);
    groups_[PolarityInversion]->fill(0x00);
    groups_[Configuration]->fill(0xFF);
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device = appendDeviceElement(parent, partNumber(), paddedHexAddressText(address_));
    if (!device)
        return device;
    pugi::xml_node dump = device.append_child("MemoryDump");
    for (int i = 0; i < kGroupCount; ++i) {
        pugi::xml_node group = dump.append_child("RegisterGroup");
        xpugi::appendAttribute(group, "Semantic", kGroupSemantics[i]);
        groups_[i]->toXml(group);
    }
    return device;
}

namespace {

Device::Groups makeByteGroups()
{
    Device::Groups groups;
    for (auto& group : groups)
        group = std::make_unique<ByteRegisterGroup>();
    return groups;
}

} // namespace

EightBitDevice::EightBitDevice(uint8_t address) : Device(address, makeByteGroups()) {}

RegisterGroup& EightBitDevice::selectRegister(uint8_t command)
{
    if ((command & 0xFC) != 0)
        throwInvalidCommand(command);
    return registerGroup(command);
}

} // namespace qorin_api_sim::tca64xx
