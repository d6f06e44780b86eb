/*
 * Runs the AK4452's register access as a small state machine over a shared state, register pointer
 * and register array. A write transfer brings the address byte, then the register number, then
 * data bytes stored one after the other; a read transfer delivers from wherever the pointer
 * stands. onByte takes the mutex and leaves the decision to handleByte, so the private helpers
 * must run with the mutex already held.
 */
#include "qorin_api/sim/i2c_devices/ak4452.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

namespace qorin_api_sim::ak4452 {

Device::Device(uint8_t address) : ChipModel(address) {}

bool Device::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    address_ = address;
    for (int i = 0; i < kRegisterCount; ++i)
        registers_[i] = kRegisters[i].powerOnValue;
    state_ = Idle;
    pointer_ = 0;
    return true;
}

int Device::transferState() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

_drv_return_code Device::onByte(uint8_t byte, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    const _drv_return_code answer = handleByte(byte, start);
    // The stop is handled after the byte, so a last data byte is stored through the old pointer
    // before that is reset.
    if (stop) {
        // Every transfer that was not given a register address starts at register 0.
        pointer_ = 0;
        state_ = Idle;
    }
    return answer;
}

_drv_return_code Device::handleByte(uint8_t byte, bool start)
{
    // Only a byte sent with start can be an address; a data byte of the same value is not mistaken
    // for one.
    const bool own = start && busAddressOf(byte) == address_;
    switch (state_) {
    case Idle:
        if (own)
            state_ = isReadByte(byte) ? Reading : RegisterAddressExpected;
        return ApiSuccess;
    case RegisterAddressExpected:
        if (!start) {
            pointer_ = byte & 0x1F;
            // Five bits reach 31 but the registers end at 16: 0x30 selects register 16, while 0x32
            // gives 18 and so selects register 0.
            if (pointer_ >= kRegisterCount)
                pointer_ = 0;
            state_ = Data;
            return ApiSuccess;
        }
        if (own) {
            state_ = Reading;
            return ApiSuccess;
        }
        break;
    case Data:
        if (!start) {
            registers_[pointer_] = byte;
            advancePointer();
            return ApiSuccess;
        }
        if (own) {
            state_ = isReadByte(byte) ? Reading : RegisterAddressExpected;
            return ApiSuccess;
        }
        break;
    default: // Reading takes no written byte
        break;
    }
    // Shared exit of the refused cases: a repeated start for another address, or a byte written
    // while reading.
    state_ = Idle;
    return ApiFailed;
}

_drv_return_code Device::read(uint8_t* out, bool, bool stop)
{
    std::lock_guard lock(mutex_);
    if (state_ == Idle)
        return ApiSuccess;
    if (state_ != Reading) {
        state_ = Idle;
        return ApiFailed;
    }
    if (out != nullptr) {
        *out = registers_[pointer_];
        // The pointer moves only when a byte was delivered.
        advancePointer();
    } else {
        state_ = Idle;
    }
    if (stop)
        state_ = Idle;
    return ApiSuccess;
}

void Device::advancePointer()
{
    // Register 16 is followed by register 0.
    pointer_ = (pointer_ + 1) % kRegisterCount;
}

pugi::xml_node Device::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device = appendDeviceElement(parent, "AK4452", hexAddressText(address_));
    if (!device)
        return device;
    pugi::xml_node dump = device.append_child("MemoryDump");
    for (int i = 0; i < kRegisterCount; ++i)
        appendRegisterElement(dump, "Name", kRegisters[i].name, registers_[i], 8);
    return device;
}

} // namespace qorin_api_sim::ak4452
