#pragma once

// The interface of the chip models on the simulated I2C buses. The simulated master hands
// every byte the driver writes, with its start and stop flags, to every chip of the selected
// segment; each chip decides from its own state whether the byte concerns it.

#include "qorin_api/low_level_api/driver_status.h"

#include <cstdint>

#include <pugixml.hpp>

// Every operation of a model is serialised by the model's own mutex.
class IfI2CDevice {
public:
    virtual ~IfI2CDevice() = default;

    // Appends a "Device" element with "PartNumber" and "Address" and the register contents;
    // a null parent gives a null element and writes nothing.
    virtual pugi::xml_node toXml(pugi::xml_node parent) const = 0;
    // Stores the 7-bit address and returns the transfer to idle; false for an address the
    // chip cannot have.
    virtual bool setAddress(uint8_t address) = 0;
    virtual uint8_t address() const = 0;
    // One byte written by the master; start: a (repeated) start came before it, stop: a stop
    // follows it.
    virtual _drv_return_code onByte(uint8_t byte, bool start, bool stop) = 0;
    // One byte read by the master; *out is written only by the chip being read.
    virtual _drv_return_code read(uint8_t* out, bool start, bool stop) = 0;
    // Whether the chip acknowledges an address byte with this 7-bit address: the master's
    // view of who is on the bus, since a chip answers every byte not meant for it too.
    virtual bool answersAddress(uint8_t address) const { return address != 0 && this->address() == address; }
    // The state (as toXml writes it) of the chip with this 7-bit address that a transfer
    // reaches through this one: itself, or a chip behind it; a null element for none.
    virtual pugi::xml_node reachedToXml(uint8_t address, pugi::xml_node parent) const
    {
        return address != 0 && this->address() == address ? toXml(parent) : pugi::xml_node();
    }

protected:
    IfI2CDevice() = default;
    IfI2CDevice(const IfI2CDevice&) = delete;
    IfI2CDevice& operator=(const IfI2CDevice&) = delete;
};

namespace qorin_api_sim {

// Address byte on the wire: bits 7 to 1 the 7-bit address, bit 0 set for a read.
constexpr uint8_t busAddressOf(uint8_t addressByte)
{
    return static_cast<uint8_t>(addressByte >> 1);
}

constexpr bool isReadByte(uint8_t addressByte)
{
    return (addressByte & 1) != 0;
}

} // namespace qorin_api_sim
