#pragma once

#include <cstdint>

#include <pugixml.hpp>

namespace cal {

// Access to the calibration data of a board's base EEPROM document. The calibration
// subsystem adds writeCalData, getHWRange, getHWRangeNode, getBaseCalNode and
// determineCalData when it lands.
class IfCalAccess {
public:
    virtual ~IfCalAccess() = default;
    virtual pugi::xml_node getCalMethodNode(const pugi::xml_node& node) = 0;
    virtual pugi::xml_node getRangeNode(const pugi::xml_node& node) = 0;
    virtual int mapRangeValue(int boardNo, uint32_t rangeValue, int* out) = 0;
    virtual bool isCalDataApplicable() = 0;
};

} // namespace cal
