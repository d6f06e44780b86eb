/*
 * Models a family of two-channel DACs that are written over I2C in three-byte commands. onByte
 * walks state_ from 0 (waiting for the address) through 1 (command), 2 (high data byte) and 3 (low
 * data byte), and then execute applies the command to the register banks. Each bank has an input
 * register and a DAC register; the LDAC settings and the command decide when the first is copied
 * to the second. The parts at the end differ only in resolution and in whether they own a
 * reference.
 */
#include "qorin_api/sim/i2c_devices/ad56x7y.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include "xml_wrapper/xpugi.h"

#include <stdexcept>
#include <string>

namespace qorin_api_sim {
namespace ad56x7y {

namespace {

// The chips answer this address (0x10 and 0x11 on the wire) as a broadcast of their family.
constexpr uint8_t kBroadcastAddress = 0x08;

// The values are bits 5 to 3 of the command byte. Their order matters: execute treats everything
// up to WriteInputUpdate as a channel command.
enum Command : int {
    WriteInput = 0,
    UpdateDac = 1,
    WriteInputUpdateAll = 2,
    WriteInputUpdate = 3,
    PowerDown = 4,
    Reset = 5,
    LdacSetup = 6,
    ReferenceSetup = 7,
};

} // namespace

Device::Device(int32_t resolution, bool ldacPinHigh) : Device(resolution, ldacPinHigh, nullptr) {}

// A null reference marks a part without an internal one, and later code tests for that. The
// address is 0 until setAddress accepts one.
Device::Device(int32_t resolution, bool ldacPinHigh, std::shared_ptr<ad56x7r::Reference> reference)
    : ChipModel(0), ldacPinHigh_(ldacPinHigh), reference_(std::move(reference))
{
    if (resolution != 12 && resolution != 16)
        throw std::invalid_argument("DAC resolution must be 12 or 16 bits");
    for (RegisterBank& bank : channels_)
        bank.resolution = resolution;
}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    // The reset comes before the check, so a refused address also clears the registers while the
    // former address stays.
    resetRegisters();
    // Pin-selectable: 0x0C, 0x0E and 0x0F.
    const bool valid = (address & 0x80) == 0 && (address & 0x7C) == 0x0C && (address & 0x03) != 1;
    if (valid)
        address_ = address;
    return valid;
}

int Device::transferState() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

// Returns a copy made under the lock, so the caller sees a consistent bank that later bytes do not
// change.
RegisterBank Device::registers(Channel channel) const
{
    std::lock_guard lock(mutex_);
    return channels_[static_cast<int>(channel)];
}

_drv_return_code Device::onByte(uint8_t byte, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    if (state_ == 0)
        return onAddressByte(byte, start, stop);
    // The two top bits of a command byte must be 0. A start inside a transfer is refused as well,
    // so a new address byte is accepted only after a stop or a refusal.
    const bool commandByteInvalid = state_ == 1 && (byte & 0xC0) != 0;
    if (start || commandByteInvalid) {
        state_ = 0;
        return ApiFailed;
    }
    if (state_ == 1) {
        command_ = byte;
        state_ = 2;
    } else if (state_ == 2) {
        dataHigh_ = byte;
        state_ = 3;
    } else {
        dataLow_ = byte;
        execute();
        // Back to the command state, not to 0: further three-byte commands may follow without
        // another address byte.
        state_ = 1;
    }
    // Runs after the byte was handled, so a stop on the low data byte still executes the command,
    // while an earlier stop drops the incomplete one.
    if (stop)
        state_ = 0;
    return ApiSuccess;
}

// Runs under the lock taken by onByte. Bytes meant for other chips succeed without effect; a read
// request to this chip and the family broadcast are refused.
_drv_return_code Device::onAddressByte(uint8_t byte, bool start, bool stop)
{
    if (stop || !start)
        return ApiSuccess;
    const uint8_t target = busAddressOf(byte);
    if (target == address_) {
        if (isReadByte(byte))
            return ApiFailed;
        state_ = 1;
        return ApiSuccess;
    }
    return target == kBroadcastAddress ? ApiFailed : ApiSuccess;
}

_drv_return_code Device::read(uint8_t*, bool, bool)
{
    std::lock_guard lock(mutex_);
    return ApiSuccess;
}

// Called with the lock held. Command byte 0x18 gives command 3 for channel A, and 0x1F the same
// command for both channels.
void Device::execute()
{
    const int command = (command_ >> 3) & 7;
    const uint16_t data = static_cast<uint16_t>((dataHigh_ << 8) | dataLow_);
    RegisterBank& a = channels_[0];
    RegisterBank& b = channels_[1];

    if (command <= WriteInputUpdate) {
        bool selected[2] = {false, false};
        switch (command_ & 0x07) {
        case 0: selected[0] = true; break;
        case 1: selected[1] = true; break;
        case 7: selected[0] = selected[1] = true; break;
        // Channel codes 2 to 6 name no channel. The later commands ignore these bits and never get
        // here.
        default: throw std::runtime_error("Invalid command byte (DAC Address)");
        }
        for (int i = 0; i < 2; ++i) {
            if (!selected[i])
                continue;
            if (command != UpdateDac)
                writeInput(channels_[i], data);
            // Must follow writeInput, so that WriteInputUpdate passes on the new value and not the
            // previous one.
            if (command == UpdateDac || command == WriteInputUpdate)
                channels_[i].dacRegister = channels_[i].inputRegister;
        }
        // Updates both channels whichever was selected, so writing A also brings out a value
        // stored earlier in B's input register.
        if (command == WriteInputUpdateAll)
            for (RegisterBank& bank : channels_)
                bank.dacRegister = bank.inputRegister;
        return;
    }

    switch (command) {
    case PowerDown: {
        // Bits 5 and 4 hold the mode, and bits 0 and 1 choose the channels: 0x21 sets mode 2 on A
        // and leaves B alone.
        const auto mode = static_cast<RegisterBank::OperatingMode>((dataLow_ >> 4) & 3);
        if ((dataLow_ & 1) != 0)
            a.operatingMode = mode;
        if ((dataLow_ & 2) != 0)
            b.operatingMode = mode;
        break;
    }
    case Reset:
        for (RegisterBank& bank : channels_)
            bank.inputRegister = bank.dacRegister = 0;
        // Without bit 0 only the data registers are cleared; with it the modes and the reference
        // go back to their start values too.
        if ((dataLow_ & 1) != 0) {
            if (reference_)
                reference_->on = 0;
            for (RegisterBank& bank : channels_) {
                bank.operatingMode = RegisterBank::OperatingMode::Normal;
                bank.ldacMode = RegisterBank::LdacMode::FollowPin;
            }
        }
        break;
    case LdacSetup:
        // Both channels are set by each command, so changing one means repeating the other's bit.
        a.ldacMode = static_cast<RegisterBank::LdacMode>(dataLow_ & 1);
        b.ldacMode = static_cast<RegisterBank::LdacMode>((dataLow_ >> 1) & 1);
        break;
    case ReferenceSetup:
        if (reference_)
            reference_->on = dataLow_ & 1;
        break;
    }
}

// For a 12-bit part the data word 0xABC0 becomes 0xABC. The value goes straight to the DAC
// register when the bank is transparent or the pin is low; otherwise it waits for an update
// command.
void Device::writeInput(RegisterBank& bank, uint16_t data) const
{
    // 12-bit data arrive left-aligned in the data word.
    bank.inputRegister = bank.resolution == 12 ? static_cast<uint16_t>(data >> 4) : data;
    if (bank.ldacMode == RegisterBank::LdacMode::Transparent || !ldacPinHigh_)
        bank.dacRegister = bank.inputRegister;
}

// Expects the caller to hold the lock. Resolution and pin level come from the constructor and are
// kept.
void Device::resetRegisters()
{
    state_ = 0;
    command_ = dataHigh_ = dataLow_ = 0;
    if (reference_)
        reference_->on = 0;
    for (RegisterBank& bank : channels_) {
        bank.operatingMode = RegisterBank::OperatingMode::Normal;
        bank.ldacMode = RegisterBank::LdacMode::FollowPin;
        bank.inputRegister = bank.dacRegister = 0;
    }
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    // The last digit of the resolution completes the name: 12 gives AD5627 and 16 gives AD5667,
    // with an R if there is a reference.
    const std::string partNumber = "AD56" + std::to_string(channels_[0].resolution % 10) + "7" +
                                   (reference_ ? "R" : "");
    pugi::xml_node device = appendDeviceElement(parent, partNumber, suffixHexAddressText(address_));
    if (!device)
        return device;
    // Reports 1 both for a part without a reference and for one whose reference is off.
    appendTextElement(device, "ExternalReference", reference_ && reference_->on != 0 ? "0" : "1");
    const char* names[2] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        const RegisterBank& bank = channels_[i];
        pugi::xml_node registers = device.append_child("Registers");
        xpugi::appendAttribute(registers, "DAC", names[i]);
        appendTextElement(registers, "LDACMode", std::to_string(static_cast<int>(bank.ldacMode)));
        // This is the DAC register, so an input value still waiting for an update does not appear.
        appendTextElement(registers, "D", std::to_string(bank.dacRegister));
        appendTextElement(registers, "OperatingMode", std::to_string(static_cast<int>(bank.operatingMode)));
    }
    return device;
}

} // namespace ad56x7y

// Each device creates its own reference, so switching one does not affect another.
ad5627r::Device::Device(bool ldacPinHigh)
    : ad56x7y::Device(12, ldacPinHigh, std::make_shared<ad56x7r::Reference>())
{
}

ad5667::Device::Device(bool ldacPinHigh) : ad56x7y::Device(16, ldacPinHigh) {}

ad5667r::Device::Device(bool ldacPinHigh)
    : ad56x7y::Device(16, ldacPinHigh, std::make_shared<ad56x7r::Reference>())
{
}

} // namespace qorin_api_sim
