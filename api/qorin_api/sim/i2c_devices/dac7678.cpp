/*
 * Takes the DAC7678's three-byte write commands from the bus and applies them to a register bank.
 * The base class calls handleByte under the mutex and returns to idle after a stop or a refused
 * byte. handleByte collects a command byte and two data bytes in the frame, and execute acts once
 * the third has arrived, so a transfer cut short changes no register. toXml reports the resulting
 * outputs.
 */
#include "qorin_api/sim/i2c_devices/dac7678.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include <string>

namespace qorin_api_sim::dac7678 {

namespace {

constexpr uint8_t kAllChannels = 0xF;
// Command nibbles of the first data byte.
constexpr uint8_t kWriteInput = 0x0;
constexpr uint8_t kUpdateOutput = 0x1;
constexpr uint8_t kWriteInputUpdateAll = 0x2;
constexpr uint8_t kWriteAndUpdate = 0x3;
constexpr uint8_t kPowerDown = 0x4;
constexpr uint8_t kInternalReference = 0x8;

} // namespace

Device::Device(uint8_t address) : WriteOnlyModel(address) {}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    address_ = address;
    // Ends a running transfer; the register values are kept.
    state_ = State::Idle;
    return true;
}

RegisterBank Device::registers() const
{
    std::lock_guard lock(mutex_);
    return registers_;
}

_drv_return_code Device::handleByte(uint8_t byte, bool start, bool stop)
{
    if (state_ == State::Idle) {
        // Traffic for other devices passes without an error, and so does an address byte that
        // already carries stop.
        if (!start || stop || busAddressOf(byte) != address_)
            return ApiSuccess;
        if (isReadByte(byte))
            return ApiFailed;
        state_ = State::Command;
        return ApiSuccess;
    }
    // A start inside a transfer is refused even for this device's own address, and the base class
    // then goes idle.
    if (start)
        return ApiFailed;
    switch (state_) {
    case State::Command:
        frame_[0] = byte;
        state_ = State::High;
        break;
    case State::High:
        frame_[1] = byte;
        state_ = State::Low;
        break;
    case State::Low:
        frame_[2] = byte;
        execute();
        // Further commands may follow in the same transfer without a new address byte.
        state_ = State::Command;
        break;
    case State::Idle:
        break;
    }
    return ApiSuccess;
}

void Device::execute()
{
    const uint8_t command = frame_[0] >> 4;
    const uint8_t access = frame_[0] & 0x0F;
    const uint16_t data = static_cast<uint16_t>(frame_[1] << 8 | frame_[2]);
    // The 12-bit value sits left-aligned in the two data bytes: 0xAB and 0xC0 give 0xABC, and the
    // low four bits are dropped.
    const uint16_t value = static_cast<uint16_t>(data >> 4);
    for (size_t channel = 0; channel < registers_.input.size(); ++channel) {
        // An access nibble that is neither 0xF nor an existing channel number addresses no
        // channel.
        const bool addressed = access == kAllChannels || access == channel;
        switch (command) {
        case kWriteInput:
        case kWriteAndUpdate:
            if (addressed) {
                registers_.input[channel] = value;
                if (command == kWriteAndUpdate)
                    registers_.output[channel] = value;
            }
            break;
        case kWriteInputUpdateAll:
            if (addressed)
                registers_.input[channel] = value;
            // Outside the condition on purpose: each channel's output takes its input register,
            // and the addressed one has just received the new value.
            registers_.output[channel] = registers_.input[channel];
            break;
        case kUpdateOutput:
            if (addressed)
                registers_.output[channel] = registers_.input[channel];
            break;
        case kPowerDown:
            // Bits 5 to 12 select the channels, bits 13 and 14 the power-down mode.
            if ((data >> (5 + channel) & 1) != 0) {
                // The access nibble plays no part here. Data 0x2060 powers down channels 0 and 1,
                // and 0x0060 wakes them again. The non-zero modes are not told apart, and channels
                // without their bit set keep their state.
                const uint8_t bit = static_cast<uint8_t>(1u << channel);
                registers_.poweredDown = (data & 0x6000) != 0 ? registers_.poweredDown | bit
                                                              : registers_.poweredDown & ~bit;
            }
            break;
        default:
            break;
        }
    }
    // Concerns the whole chip, so it is handled once after the loop over the channels.
    if (command == kInternalReference)
        registers_.internalReference = (data & 0x0010) != 0;
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device = appendDeviceElement(parent, "DAC7678", hexAddressText(address_));
    if (!device)
        return device;
    pugi::xml_node registers = device.append_child("Registers");
    // Shows the output values; an input register written but not yet transferred does not appear.
    for (size_t channel = 0; channel < registers_.output.size(); ++channel)
        appendTextElement(registers, ("DAC" + std::to_string(channel)).c_str(), std::to_string(registers_.output[channel]));
    appendTextElement(registers, "PowerDown", bitText(registers_.poweredDown, 8));
    appendTextElement(registers, "InternalReference", registers_.internalReference ? "1" : "0");
    return device;
}

} // namespace qorin_api_sim::dac7678
