#pragma once

// A 24LCxx serial EEPROM: two-byte memory addresses, 32-byte pages written at the stop,
// sequential reads across the whole memory. The owner sizes and may preload the memory.

#include "qorin_api/sim/i2c_devices/chip_model.h"

#include "uni/api_support/buffer.h"

#include <array>
#include <memory>

class I2CDevice_24LCXX final : public qorin_api_sim::ChipModel<std::mutex> {
public:
    enum State : int {
        Idle = 0,
        HighAddressExpected = 1,
        LowAddressExpected = 2,
        FirstDataExpected = 3,
        DataOrRead = 4,
    };

    I2CDevice_24LCXX();

    // A new zeroed memory of size bytes; false, keeping the old one, for 0 or when it cannot
    // be allocated.
    bool setMemorySize(uint64_t size);
    // False, writing nothing, when the range does not lie within the memory.
    bool writeMemory(const uint8_t* data, uint64_t offset, uint64_t length);

    pugi::xml_node toXml(pugi::xml_node parent) const override;
    // Any address; the memory stays.
    bool setAddress(uint8_t address) override;
    // Without memory every byte that would reach a memory address is refused, as are data
    // bytes after a read address: a page is written only where a memory address was given.
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) override;
    // out must point to a byte.
    _drv_return_code read(uint8_t* out, bool start, bool stop) override;

    int transferState() const;

private:
    static constexpr uint64_t kPageSize = 32;

    _drv_return_code handleByte(uint8_t byte, bool start, bool stop);
    _drv_return_code takeDataByte(uint8_t byte, bool stop);
    uint64_t memorySize() const { return memory_->size(); }
    uint64_t pageStart() const { return memoryAddress_ - memoryAddress_ % kPageSize; }
    // The part of the current page that lies within the memory.
    uint64_t pageLengthInMemory() const;

    int state_ = Idle;
    uint64_t memoryAddress_ = 0;
    // Set by a memory address, so that only a page that was loaded is written back.
    bool pageLoaded_ = false;
    std::unique_ptr<uni::ManagedBuffer> memory_;
    std::array<uint8_t, kPageSize> page_{};
};
