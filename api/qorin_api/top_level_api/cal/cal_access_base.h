#pragma once

#include "qorin_api/top_level_api/cal/if_cal_access.h"

namespace cal::base_eeprom {

// The defaults the board families override where they differ.
class CalAccessBase : public IfCalAccess {
public:
    // "CalMethod/AI_ADC" below the node; empty when there is none.
    pugi::xml_node getCalMethodNode(const pugi::xml_node& node) override;
    // "Range" below the node; an empty node gives an empty node.
    pugi::xml_node getRangeNode(const pugi::xml_node& node) override;
    // The range value unchanged; 0.
    int mapRangeValue(int boardNo, uint32_t rangeValue, int* out) override;
    bool isCalDataApplicable() override { return true; }
};

} // namespace cal::base_eeprom
