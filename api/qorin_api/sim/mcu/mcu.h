#pragma once

// The interface of a simulated micro-controller on a board UART: the simulator feeds it the
// bytes the library transmits, drains its replies, and drives its reset and boot-select lines.

#include <cstdint>

#include <pugixml.hpp>

class IfMCU {
public:
    virtual ~IfMCU() = default;

    // The requested boot mode takes effect.
    virtual void reset() = 0;
    // Level of the boot-select line at the next reset: 1 boot loader, 0 normal.
    virtual void setBootMode(int32_t mode) = 0;
    virtual void writeByte(uint8_t byte) = 0;
    virtual bool isRxEmpty() const = 0;
    // The oldest reply byte; 0 when none is queued.
    virtual uint8_t readByte() = 0;
    // Appends the state report below the node and returns its "Device" element.
    virtual pugi::xml_node toXml(pugi::xml_node parent) const = 0;

protected:
    IfMCU() = default;
    IfMCU(const IfMCU&) = delete;
    IfMCU& operator=(const IfMCU&) = delete;
};
