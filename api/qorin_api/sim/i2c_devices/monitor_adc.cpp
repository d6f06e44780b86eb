/*
 * Simulates a chip whose registers are reached through a pointer: a write transfer sends the
 * pointer and then data, and a read transfer delivers the register last pointed at. One byte index
 * serves both directions and tells the high byte from the low one, so it must return to 0 whenever
 * a transfer or a pointer begins.
 */
#include "qorin_api/sim/i2c_devices/monitor_adc.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include <string>

namespace qorin_api_sim::monitor_adc {

namespace {

int byteCountOf(uint8_t pointer)
{
    return isByteRegister(pointer) ? 1 : 2;
}

} // namespace

Device::Device(uint8_t address) : ReadableModel(address) {}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    address_ = address;
    state_ = State::Idle;
    registers_.fill(0);
    pointer_ = 0;
    return true;
}

uint16_t Device::registerValue(uint8_t pointer) const
{
    std::lock_guard lock(mutex_);
    // A caller may pass up to 255 here, whereas pointers from the bus are already masked.
    return pointer < kRegisterCount ? registers_[pointer] : 0;
}

_drv_return_code Device::handleByte(uint8_t byte, bool start, bool stop)
{
    if (start)
        return handleStart(byte, stop);
    switch (state_) {
    case State::Idle:
        return ApiSuccess;
    case State::PointerExpected:
        // The mask limits the pointer to 0 to 15, so store and readNext can index registers_
        // unchecked: 0x1B selects register 11.
        pointer_ = byte & 0x0F;
        byteIndex_ = 0;
        state_ = State::DataExpected;
        return ApiSuccess;
    case State::DataExpected:
        store(byte);
        return ApiSuccess;
    case State::Reading:
        return ApiFailed;
    }
    return ApiFailed;
}

_drv_return_code Device::handleStart(uint8_t byte, bool stop)
{
    const bool own = busAddressOf(byte) == address_;
    if (!own)
        return state_ == State::Idle ? ApiSuccess : ApiFailed;
    if (stop)
        return ApiFailed;
    // An own start is accepted in any state. This lets a repeated start turn from writing the
    // pointer to reading, with pointer_ kept.
    byteIndex_ = 0;
    state_ = isReadByte(byte) ? State::Reading : State::PointerExpected;
    return ApiSuccess;
}

void Device::store(uint8_t byte)
{
    const int count = byteCountOf(pointer_);
    // Surplus bytes are accepted but dropped.
    if (byteIndex_ >= count)
        return;
    // Each half takes effect at once and keeps the other: 0x0234 becomes 0x0A34 after 0x1A, whose
    // upper four bits are masked off, and 0x0A56 after 0x56.
    uint16_t& value = registers_[pointer_];
    if (count == 1)
        value = byte;
    else if (byteIndex_ == 0)
        value = static_cast<uint16_t>((value & 0x00FF) | (byte & 0x0F) << 8);
    else
        value = static_cast<uint16_t>((value & 0x0F00) | byte);
    ++byteIndex_;
}

uint8_t Device::readNext()
{
    const uint16_t value = registers_[pointer_];
    // Reading past the second byte repeats the low one, since the index is no longer 0.
    const bool high = byteCountOf(pointer_) == 2 && byteIndex_ == 0;
    ++byteIndex_;
    return static_cast<uint8_t>(high ? value >> 8 : value);
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device = appendDeviceElement(parent, "MonitorADC", paddedHexAddressText(address_));
    if (!device)
        return device;
    pugi::xml_node dump = device.append_child("MemoryDump");
    for (int i = 0; i < kRegisterCount; ++i)
        appendRegisterElement(dump, "Pointer", std::to_string(i), registers_[i], 16);
    return device;
}

} // namespace qorin_api_sim::monitor_adc
