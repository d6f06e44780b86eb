/*
 * Simulates the DAC by gathering the bytes of a write and decoding value and operating mode when
 * the last one arrives. The top bits of the first byte decide between a two-byte and a three-byte
 * form. After either form the chip expects a first byte again, so one transfer can carry several
 * values without repeating the address.
 */
#include "qorin_api/sim/i2c_devices/mcp4725.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include <string>

namespace qorin_api_sim::mcp4725 {

namespace {

constexpr uint8_t kGeneralCallByte = 0x00;
// Half of the 12-bit range, 2048 of 4096 steps.
constexpr uint16_t kMidScale = 0x800;
// Commands 0x40 to 0x5F write the DAC register (0x60 and above also program the chip's
// EEPROM, which is not modelled).
constexpr int kWriteDacRegisterCommand = 2;

} // namespace

Device::Device(bool a2, bool a1) : WriteOnlyModel(0), a2_(a2), a1_(a1) {}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    state_ = State::Idle;
    resetToMidScale();
    // Bit 0 is free, while bits 2 and 1 must match the factory bits: with a2 set and a1 clear,
    // only 0x64 and 0x65 pass. A refused address leaves the old one in place, though the reset
    // above has already happened.
    const bool valid = (address & 0x80) == 0 && (address & 0x78) == 0x60 &&
                       ((address & 0x04) != 0) == a2_ && ((address & 0x02) != 0) == a1_;
    if (valid)
        address_ = address;
    return valid;
}

bool Device::answersAddress(uint8_t address) const
{
    // The general call needs its own test, because the interface's default never acknowledges
    // address 0.
    return address == busAddressOf(kGeneralCallByte) || WriteOnlyModel::answersAddress(address);
}

_drv_return_code Device::handleByte(uint8_t byte, bool start, bool stop)
{
    switch (state_) {
    case State::Idle:
        // Without a start of its own the byte belongs to another chip's transfer, so it is
        // accepted and ignored.
        if (!start || stop)
            return ApiSuccess;
        if (busAddressOf(byte) == address_) {
            if (isReadByte(byte))
                return ApiFailed;
            state_ = State::FirstByte;
        } else if (byte == kGeneralCallByte) {
            state_ = State::GeneralCall;
        }
        return ApiSuccess;
    case State::FirstByte:
        if (start)
            return ApiFailed;
        bytes_[0] = byte;
        state_ = State::SecondByte;
        return ApiSuccess;
    case State::SecondByte:
        if (start)
            return ApiFailed;
        bytes_[1] = byte;
        // For example, 0x18 0x00 has both top bits clear: bits 5 and 4 give mode 1, and the low
        // four bits with the second byte give 0x800.
        if ((bytes_[0] & 0xC0) == 0) { // fast mode: two bytes per value
            registers_.operatingMode = static_cast<RegisterBank::OperatingMode>((bytes_[0] >> 4) & 3);
            registers_.dacValue = static_cast<uint16_t>(((bytes_[0] & 0x0F) << 8) | bytes_[1]);
            state_ = State::FirstByte;
        } else {
            state_ = State::ThirdByte;
        }
        return ApiSuccess;
    case State::ThirdByte:
    case State::ReadRequested:
        if (start) {
            if (stop || !isReadByte(byte))
                return ApiFailed;
            state_ = State::ReadRequested;
            return ApiSuccess;
        }
        bytes_[2] = byte;
        // For example, 0x42 0xAB 0xC0 is command 2 with mode 1 and value 0xABC, as the data is
        // left-justified and the last four bits are dropped. Other commands take their three bytes
        // too but change no register.
        if ((bytes_[0] >> 5) == kWriteDacRegisterCommand) {
            registers_.operatingMode = static_cast<RegisterBank::OperatingMode>((bytes_[0] >> 1) & 3);
            registers_.dacValue = static_cast<uint16_t>((bytes_[1] << 4) | (bytes_[2] >> 4));
        }
        state_ = State::FirstByte;
        return ApiSuccess;
    case State::GeneralCall:
        resetToMidScale();
        state_ = State::Idle;
        return ApiSuccess;
    }
    return ApiSuccess;
}

void Device::resetToMidScale()
{
    registers_.dacValue = kMidScale;
    registers_.operatingMode = RegisterBank::OperatingMode::Normal;
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device = appendDeviceElement(parent, "MCP4725", "0b" + bitText(address_, 7));
    if (!device)
        return device;
    pugi::xml_node registers = device.append_child("Registers");
    appendTextElement(registers, "D", std::to_string(registers_.dacValue));
    appendTextElement(registers, "OperatingMode", std::to_string(static_cast<int>(registers_.operatingMode)));
    return device;
}

} // namespace qorin_api_sim::mcp4725
