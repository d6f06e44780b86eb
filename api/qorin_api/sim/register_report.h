#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <pugixml.hpp>

namespace sim {

// Register offsets and values as the simulation-state reports write them: upper-case
// hexadecimal, offsets with four digits, values with eight.
inline std::string registerOffsetText(uint32_t offset)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X", offset);
    return text;
}

inline std::string registerValueText(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Gives a report element the register's "Address" attribute and its value as text.
inline pugi::xml_node describeRegister(pugi::xml_node element, uint32_t offset, uint32_t value)
{
    element.append_attribute("Address").set_value(registerOffsetText(offset).c_str());
    element.text().set(registerValueText(value).c_str());
    return element;
}

} // namespace sim
