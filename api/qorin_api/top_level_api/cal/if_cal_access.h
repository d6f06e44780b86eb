#pragma once

#include <cstdint>

#include <pugixml.hpp>

// Kept in a namespace of its own while the boards' backends still hold the calibration access
// stand-in (backend_interfaces.h): two classes of one name would clash in one program.
namespace cal::base_eeprom {

// Access to the calibration data of a board's base EEPROM document. The calibration
// computation adds writeCalData, getHWRange, getHWRangeNode, getBaseCalNode and
// determineCalData when it lands.
class IfCalAccess {
public:
    virtual ~IfCalAccess() = default;
    virtual pugi::xml_node getCalMethodNode(const pugi::xml_node& node) = 0;
    virtual pugi::xml_node getRangeNode(const pugi::xml_node& node) = 0;
    virtual int mapRangeValue(int boardNo, uint32_t rangeValue, int* out) = 0;
    virtual bool isCalDataApplicable() = 0;
};

} // namespace cal::base_eeprom
