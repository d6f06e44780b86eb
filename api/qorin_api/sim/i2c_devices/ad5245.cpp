/*
 * Models the potentiometer as a small state machine fed one bus byte at a time. An address byte
 * with a start picks reading or writing; a write then takes the instruction byte and the wiper
 * byte, and falls back to Idle. setAddress and toXml take the lock themselves.
 */
#include "qorin_api/sim/i2c_devices/ad5245.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include <string>

namespace qorin_api_sim::ad5245 {

namespace {

constexpr uint8_t kMidScale = 0x80;
constexpr uint8_t kResetToMidScale = 0x40; // instruction bit RS

} // namespace

Device::Device(uint8_t address) : ReadableModel(address) {}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    // Masking bit 0 accepts exactly 0x2C and 0x2D.
    if ((address & 0xFE) != 0x2C)
        return false;
    address_ = address;
    state_ = State::Idle;
    wiper_ = kMidScale;
    return true;
}

uint8_t Device::wiper() const
{
    std::lock_guard lock(mutex_);
    return wiper_;
}

_drv_return_code Device::handleByte(uint8_t byte, bool start, bool stop)
{
    if (start) {
        // Traffic for another chip is no error while idle, but a foreign address in the middle of
        // a transfer is refused.
        if (busAddressOf(byte) != address_)
            return state_ == State::Idle ? ApiSuccess : ApiFailed;
        if (stop)
            return ApiFailed;
        state_ = isReadByte(byte) ? State::Reading : State::InstructionExpected;
        return ApiSuccess;
    }
    switch (state_) {
    case State::Idle:
        return ApiSuccess;
    case State::InstructionExpected:
        // The reset acts at once, so it holds even if no wiper byte follows.
        if ((byte & kResetToMidScale) != 0)
            wiper_ = kMidScale;
        state_ = State::WiperExpected;
        return ApiSuccess;
    case State::WiperExpected:
        wiper_ = byte;
        state_ = State::Idle;
        return ApiSuccess;
    case State::Reading:
        return ApiFailed;
    }
    return ApiFailed;
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device = appendDeviceElement(parent, "AD5245", paddedHexAddressText(address_));
    if (!device)
        return device;
    pugi::xml_node registers = device.append_child("Registers");
    appendTextElement(registers, "WiperResistance", std::to_string(wiper_));
    return device;
}

} // namespace qorin_api_sim::ad5245
