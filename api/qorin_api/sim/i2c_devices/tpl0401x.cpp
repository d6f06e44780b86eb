/*
 * Models the potentiometer as a three-state byte receiver: an address byte opens the transfer, the
 * next byte is kept as the command, and the bytes after it set the wiper if the command names the
 * wiper register. handleByte never goes back to Idle itself; that is left to WriteOnlyModel.
 * setAddress and toXml take the mutex, so a dump sees address and wiper from the same moment.
 */
#include "qorin_api/sim/i2c_devices/tpl0401x.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include <string>

namespace qorin_api_sim::tpl0401x {

namespace {

constexpr uint8_t kWiperRegister = 0x00;
constexpr uint8_t kWiperMidScale = 0x40;

} // namespace

Device::Device(int32_t variant) : WriteOnlyModel(0), variant_(variant) {}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    // Bit 4 is masked out of the comparison and must equal the variant instead: 0x3E & 0x6F is
    // 0x2E and bit 4 is 1, so variant 1 takes it.
    const bool valid = (address & 0x80) == 0 && (address & 0x6F) == 0x2E && ((address >> 4) & 1) == variant_;
    if (valid) {
        address_ = address;
        state_ = State::Idle;
        wiper_ = kWiperMidScale;
    }
    return valid;
}

_drv_return_code Device::handleByte(uint8_t byte, bool start, bool stop)
{
    switch (state_) {
    case State::Idle:
        // Traffic for other chips is not an error, hence ApiSuccess without a state change.
        if (!start || stop || busAddressOf(byte) != address_)
            return ApiSuccess;
        if (isReadByte(byte))
            return ApiFailed;
        state_ = State::CommandExpected;
        return ApiSuccess;
    case State::CommandExpected:
        if (start)
            return ApiFailed;
        command_ = byte;
        state_ = State::DataExpected;
        return ApiSuccess;
    case State::DataExpected:
        if (start)
            return ApiFailed;
        // Further data bytes rewrite the wiper; other registers are not modelled.
        if (command_ == kWiperRegister)
            wiper_ = byte & 0x7F;
        return ApiSuccess;
    }
    return ApiSuccess;
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device =
        appendDeviceElement(parent, variant_ == 0 ? "TPL0401A" : "TPL0401B", paddedHexAddressText(address_));
    // A null parent gives a null element; stop before adding children.
    if (!device)
        return device;
    pugi::xml_node registers = device.append_child("Registers");
    appendTextElement(registers, "WiperResistance", std::to_string(wiper_));
    return device;
}

} // namespace qorin_api_sim::tpl0401x
