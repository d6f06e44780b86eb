/*
 * Keeps the CY22150's transfer protocol in three state objects and reports its registers and
 * computed output frequencies as XML. onByte and read lock the device and forward to the current
 * state, which works on the device's registers and changes state through enter. A context with the
 * register pointer travels along with each change, so a pointer set while writing is still known
 * when reading begins. States refuse by throwing, and answerOf turns that into the returned
 * status.
 */
#include "qorin_api/sim/i2c_devices/cy22150.h"

#include "qorin_api/sim/i2c_devices/cy22150_clock.h"
#include "qorin_api/sim/i2c_devices/device_xml.h"

#include "xml_wrapper/xpugi.h"

#include <stdexcept>
#include <string>

namespace qorin_api_sim::cy22150 {

// Transfer states; each throws std::runtime_error for a byte it cannot take.
class Device::State : public StateOf<Device> {
public:
    using StateOf::StateOf;

    // Hands the state the pointer to continue with; an empty context means that none has been set
    // yet.
    virtual void enter(TransferContext context) = 0;
    virtual void onByte(uint8_t byte, bool start, bool stop) = 0;
    virtual void read(uint8_t* out, bool start, bool stop) = 0;
};

class Device::Idle final : public Device::State {
public:
    using State::State;

    void enter(TransferContext) override {}

    void onByte(uint8_t byte, bool start, bool stop) override
    {
        // Bytes for other devices are ignored without an error, as is an address byte that carries
        // stop.
        if (stop || !start || busAddressOf(byte) != device_.address_)
            return;
        // A read needs a pointer from a preceding write, and idle keeps none.
        if (isReadByte(byte))
            throw std::runtime_error("Would not know where to read from");
        device_.enter(*device_.writing_, {});
    }

    void read(uint8_t*, bool, bool) override {}
};

class Device::Writing final : public Device::State {
public:
    using State::State;

    void enter(TransferContext context) override { context_ = context; }

    void onByte(uint8_t byte, bool start, bool stop) override
    {
        if (start && !stop) {
            // A repeated start must address this device again, else checkAddress throws and the
            // state stays as it was.
            device_.checkAddress(byte);
            // Reading takes over the pointer written so far. A new write start empties the context
            // instead, so the byte after it is taken as a pointer and not as data.
            if (isReadByte(byte))
                device_.enter(*device_.reading_, context_);
            else
                device_.enter(*this, {});
            return;
        }
        if (!context_.pointerSet) {
            context_ = {true, byte};
        } else {
            // Throws for an address without a register, before the increment, so the pointer stays
            // where it was. Writing from 0x0C, the first data byte is stored, but the second is
            // refused because 0x0D does not exist.
            device_.registers_.write(context_.pointer, byte);
            ++context_.pointer;
        }
        if (stop)
            device_.enter(*device_.idle_, {});
    }

    void read(uint8_t*, bool, bool) override { throw std::runtime_error("Cannot read in writing state"); }

private:
    TransferContext context_;
};

class Device::Reading final : public Device::State {
public:
    using State::State;

    void enter(TransferContext context) override { context_ = context; }

    void onByte(uint8_t byte, bool start, bool stop) override
    {
        if (!start || stop)
            throw std::runtime_error("Expecting start of write transaction");
        device_.checkAddress(byte);
        if (!isReadByte(byte))
            device_.enter(*device_.writing_, {});
    }

    void read(uint8_t* out, bool start, bool stop) override
    {
        if (start)
            throw std::runtime_error("Write already initiated");
        // Holds when the read start followed a write start directly, with no pointer byte between
        // them.
        if (!context_.pointerSet)
            throw std::runtime_error("Do not know where to read from");
        *out = device_.registers_.read(context_.pointer);
        ++context_.pointer;
        if (stop)
            device_.enter(*device_.idle_, {});
    }

private:
    TransferContext context_;
};

// The states only store the reference to the device here, so it need not be complete yet. current_
// is declared after idle_ and can therefore take its pointer.
Device::Device(uint8_t address)
    : ChipModel(address),
      idle_(std::make_unique<Idle>(*this)),
      writing_(std::make_unique<Writing>(*this)),
      reading_(std::make_unique<Reading>(*this)),
      current_(idle_.get())
{
}

// Defined here because destroying the state pointers needs the complete State class, which the
// header only declares.
Device::~Device() = default;

void Device::setReferenceFrequency(uint32_t hertz)
{
    std::lock_guard lock(mutex_);
    referenceHertz_ = hertz;
}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    address_ = address;
    // Drops a transfer in progress, together with its pointer.
    enter(*idle_, {});
    return true;
}

_drv_return_code Device::onByte(uint8_t byte, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    return answerOf([&] { current_->onByte(byte, start, stop); });
}

_drv_return_code Device::read(uint8_t* out, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    return answerOf([&] { current_->read(out, start, stop); });
}

// Called with the mutex held. The context is passed by value, so a state may hand over its own and
// even enter itself again.
void Device::enter(State& state, TransferContext context)
{
    current_ = &state;
    state.enter(context);
}

void Device::checkAddress(uint8_t byte) const
{
    if (busAddressOf(byte) != address_)
        throw std::runtime_error("Invalid address data " + alternateHexText(byte) + " for this device");
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    uint8_t address;
    uint32_t reference;
    {
        std::lock_guard lock(mutex_);
        address = address_;
        reference = referenceHertz_;
    }
    pugi::xml_node device = appendDeviceElement(parent, "CY22150", suffixHexAddressText(address));
    if (!device)
        return device;

    pugi::xml_node referenceElement = appendTextElement(device, "ReferenceFrequency", std::to_string(reference));
    xpugi::appendAttribute(referenceElement, "Unit", "Hz");

    pugi::xml_node outputs = device.append_child("Output");
    for (std::size_t i = 0; i < kOutputs.size(); ++i) {
        OutputFrequency frequency;
        {
            // One output at a time, so that a transfer on another thread is held up briefly.
            std::lock_guard lock(mutex_);
            frequency = calculateOutput(registers_, referenceHertz_, i);
        }
        pugi::xml_node clock = outputs.append_child("Clock");
        xpugi::appendAttribute(clock, "Name", kOutputs[i].name);
        pugi::xml_node hertz = appendTextElement(clock, "Frequency", std::to_string(frequency.hertz));
        xpugi::appendAttribute(hertz, "Unit", "Hz");
        appendTextElement(clock, "Sanity", frequency.sanity.to_string());
    }

    pugi::xml_node dump = device.append_child("MemoryDump");
    // One copy taken under the registers' own lock, so that all rows of the dump belong to the
    // same moment.
    const auto values = registers_.values();
    for (int i = 0; i < Registers::kCount; ++i)
        appendRegisterElement(dump, "Address", suffixHexAddressText(Registers::kAddresses[i]), values[i], 8);
    return device;
}

} // namespace qorin_api_sim::cy22150
