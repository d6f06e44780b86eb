/*
 * Simulates the sensor with a small state machine: bytes after a start select the chip and the
 * direction, the others set the register pointer or a register, and reads deliver the register the
 * pointer selects. The pointer outlives a transfer, so a later read can go without sending it
 * again.
 */
#include "qorin_api/sim/i2c_devices/lm73.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

namespace qorin_api_sim::lm73 {

Device::Device(uint8_t address) : IdleOnStopModel(address) {}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    address_ = address;
    state_ = State::Idle;
    // The temperature then reads 0x0C80, which is 3200 units of 1/128 degree, or 25 degrees, until
    // a write replaces it.
    for (int i = 0; i < kRegisterCount; ++i)
        registers_[i] = kRegisters[i].powerOnValue;
    return true;
}

_drv_return_code Device::handleByte(uint8_t byte, bool start, bool stop)
{
    return start ? handleStart(byte, stop) : handleData(byte);
}

_drv_return_code Device::handleStart(uint8_t byte, bool stop)
{
    const bool own = busAddressOf(byte) == address_;
    const bool readAddress = isReadByte(byte);
    // A foreign address is normal traffic while idle, but is refused in the middle of a transfer.
    // Once reading has begun, a start is refused whatever its address.
    switch (state_) {
    case State::Idle:
        if (own && !stop)
            state_ = readAddress ? State::ReadingFirst : State::PointerExpected;
        return ApiSuccess;
    case State::PointerExpected:
        if (!own)
            return ApiFailed;
        state_ = State::ReadingFirst;
        return ApiSuccess;
    case State::DataExpected:
        if (!own)
            return ApiFailed;
        state_ = readAddress ? State::ReadingFirst : State::PointerExpected;
        return ApiSuccess;
    default:
        return ApiFailed;
    }
}

_drv_return_code Device::handleData(uint8_t byte)
{
    switch (state_) {
    case State::Idle:
        return ApiSuccess;
    case State::PointerExpected: {
        // Only the low five bits count: 0x24 selects register 4. A value above kHighestPointer
        // leaves the old pointer, which keeps the array index in range.
        const uint8_t pointer = byte & 0x1F;
        if (pointer <= kHighestPointer)
            pointer_ = pointer;
        state_ = State::DataExpected;
        return ApiSuccess;
    }
    case State::DataExpected:
        registers_[pointer_] = byte;
        // One data byte completes the write, so further ones are ignored until the next start.
        state_ = State::Idle;
        return ApiSuccess;
    default:
        return ApiFailed;
    }
}

_drv_return_code Device::read(uint8_t* out, bool, bool stop)
{
    std::lock_guard lock(mutex_);
    const uint16_t value = registers_[pointer_];
    // Idle is the default because a read normally ends here; only the first byte of a 16-bit
    // register asks for a second.
    State next = State::Idle;
    switch (state_) {
    case State::Idle:
        return ApiSuccess;
    case State::PointerExpected:
    case State::DataExpected:
        state_ = State::Idle;
        return ApiFailed;
    case State::ReadingFirst:
        // The high byte goes out first: 0x0C80 is delivered as 0x0C, then 0x80.
        if (out != nullptr && kRegisters[pointer_].width == 16) {
            *out = static_cast<uint8_t>(value >> 8);
            next = State::ReadingSecond;
        } else if (out != nullptr) {
            *out = static_cast<uint8_t>(value);
        }
        break;
    case State::ReadingSecond:
        if (out != nullptr)
            *out = static_cast<uint8_t>(value);
        break;
    }
    state_ = stop ? State::Idle : next;
    return ApiSuccess;
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device = appendDeviceElement(parent, "LM73", paddedHexAddressText(address_));
    if (!device)
        return device;
    pugi::xml_node dump = device.append_child("MemoryDump");
    // The dump shows 16 bits for the 8-bit registers too; their width matters only to read.
    for (int i = 0; i < kRegisterCount; ++i)
        appendRegisterElement(dump, "Name", kRegisters[i].name, registers_[i], 16);
    return device;
}

} // namespace qorin_api_sim::lm73
