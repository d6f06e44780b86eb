/*
 * Simulates the EEPROM as a state machine fed one bus byte at a time: the device address, two
 * memory address bytes, then data. Written data collects in a page buffer and reaches the memory
 * only with the stop, while reads take their bytes straight from the memory. Both directions share
 * the transfer state and the memory address. The public operations take the mutex and the private
 * helpers rely on it being held, so a helper must not lock it again.
 */
#include "qorin_api/sim/i2c_devices/i2c_device_24lcxx.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include "uni/api_support/base64.h"
#include "xml_wrapper/xpugi.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

I2CDevice_24LCXX::I2CDevice_24LCXX() : ChipModel(0), memory_(std::make_unique<uni::ManagedBuffer>()) {}

bool I2CDevice_24LCXX::setMemorySize(uint64_t size)
{
    if (size == 0)
        return false;
    // The new buffer is allocated before the lock is taken, so a failure leaves the old memory in
    // place and bus traffic does not wait for the allocation.
    auto memory = std::make_unique<uni::ManagedBuffer>();
    if (memory->allocate(size) != size)
        return false;
    std::lock_guard lock(mutex_);
    memory_ = std::move(memory);
    // A page loaded from the old memory must not land in the new one.
    pageLoaded_ = false;
    return true;
}

bool I2CDevice_24LCXX::writeMemory(const uint8_t* data, uint64_t offset, uint64_t length)
{
    std::lock_guard lock(mutex_);
    // Comparing length with the space left avoids the overflow that offset + length could have. In
    // 256 bytes, offset 250 leaves 6, so a length of 10 is refused.
    if (offset > memorySize() || length > memorySize() - offset || (data == nullptr && length != 0))
        return false;
    if (length != 0)
        std::memcpy(memory_->data() + offset, data, length);
    return true;
}

bool I2CDevice_24LCXX::setAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    state_ = Idle;
    memoryAddress_ = 0;
    address_ = address;
    return true;
}

int I2CDevice_24LCXX::transferState() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

_drv_return_code I2CDevice_24LCXX::onByte(uint8_t byte, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    const _drv_return_code answer = handleByte(byte, start, stop);
    // This has to follow handleByte, since the last data byte still needs its state to write the
    // page. After a refusal the chip ignores bytes until its next start, and data collected so far
    // is not stored.
    if (stop || answer != ApiSuccess)
        state_ = Idle;
    return answer;
}

_drv_return_code I2CDevice_24LCXX::handleByte(uint8_t byte, bool start, bool stop)
{
    const bool ownStart = start && !stop && qorin_api_sim::busAddressOf(byte) == address_;
    const bool readAddress = qorin_api_sim::isReadByte(byte);
    switch (state_) {
    case Idle:
        // Other starts are for other chips on the bus, so they succeed without any effect.
        if (ownStart) {
            state_ = readAddress ? DataOrRead : HighAddressExpected;
            pageLoaded_ = false;
        }
        return ApiSuccess;
    case HighAddressExpected:
        if (start || stop)
            return ApiFailed;
        memoryAddress_ = static_cast<uint64_t>(byte) << 8;
        state_ = LowAddressExpected;
        return ApiSuccess;
    case LowAddressExpected:
        if (start || memorySize() == 0)
            return ApiFailed;
        // The modulo keeps the address inside the memory: 0x1234 in 4096 bytes becomes 0x0234. The
        // size check above also prevents a division by zero.
        memoryAddress_ = (memoryAddress_ | byte) % memorySize();
        // The whole page is written back at the stop, so it is loaded first to preserve the bytes
        // the master does not send.
        page_.fill(0);
        std::memcpy(page_.data(), memory_->data() + pageStart(), pageLengthInMemory());
        pageLoaded_ = true;
        state_ = FirstDataExpected;
        return ApiSuccess;
    default: // FirstDataExpected, DataOrRead
        // A repeated start for reading keeps memoryAddress_, which lets a master set an address
        // and then read from it. Data collected but not yet stopped is dropped.
        if (ownStart && readAddress) {
            state_ = DataOrRead;
            pageLoaded_ = false;
            return ApiSuccess;
        }
        if (start)
            return ApiFailed;
        return takeDataByte(byte, stop);
    }
}

_drv_return_code I2CDevice_24LCXX::takeDataByte(uint8_t byte, bool stop)
{
    if (!pageLoaded_)
        return ApiFailed;
    // The page start stays the same while the address advances: after a byte at 63, the next one
    // goes to 32 + 64 % 32 = 32.
    const uint64_t start = pageStart();
    page_[memoryAddress_ % kPageSize] = byte;
    // Page writes wrap within their page.
    memoryAddress_ = start + (memoryAddress_ + 1) % kPageSize;
    if (stop)
        std::memcpy(memory_->data() + start, page_.data(), pageLengthInMemory());
    state_ = DataOrRead;
    return ApiSuccess;
}

uint64_t I2CDevice_24LCXX::pageLengthInMemory() const
{
    const uint64_t start = pageStart();
    // The last page may be cut short: with 40 bytes of memory, the page at 32 has only 8 that may
    // be copied.
    return start >= memorySize() ? 0 : std::min(kPageSize, memorySize() - start);
}

_drv_return_code I2CDevice_24LCXX::read(uint8_t* out, bool start, bool stop)
{
    std::lock_guard lock(mutex_);
    // An idle chip is not the one being read, so it must leave *out alone.
    if (state_ == Idle)
        return ApiSuccess;
    if (state_ != DataOrRead || start || memorySize() == 0) {
        state_ = Idle;
        return ApiFailed;
    }
    // Reads run through the whole memory and wrap at its end.
    memoryAddress_ %= memorySize();
    *out = memory_->data()[memoryAddress_];
    // The address may now equal the memory size; the modulo of the next read brings it back to 0.
    ++memoryAddress_;
    // A read ends any page write: only a new memory address opens one.
    pageLoaded_ = false;
    if (stop)
        state_ = Idle;
    return ApiSuccess;
}

pugi::xml_node I2CDevice_24LCXX::toXml(pugi::xml_node parent) const
{
    std::lock_guard lock(mutex_);
    pugi::xml_node device =
        qorin_api_sim::appendDeviceElement(parent, "24LCxx", qorin_api_sim::hexAddressText(address_));
    if (!device)
        return device;
    xpugi::appendAttribute(device, "ROMSize", std::to_string(memorySize()));
    pugi::xml_node dump = device.append_child("MemoryDump");
    if (memorySize() == 0) {
        xpugi::appendAttribute(dump, "Error", "No Data");
    } else {
        const std::vector<uint8_t> bytes(memory_->data(), memory_->data() + memorySize());
        xpugi::setNodeText(dump, uni::base64Encode(bytes));
    }
    return device;
}
