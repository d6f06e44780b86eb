#include "qorin_api/top_level_api/cal/cal_access_base.h"

#include "xml_wrapper/xpugi.h"

namespace cal::base_eeprom {

pugi::xml_node CalAccessBase::getCalMethodNode(const pugi::xml_node& node)
{
    return xpugi::selectNode(node, "CalMethod/AI_ADC").node();
}

pugi::xml_node CalAccessBase::getRangeNode(const pugi::xml_node& node)
{
    if (!node)
        return {};
    return xpugi::selectNode(node, "Range").node();
}

int CalAccessBase::mapRangeValue(int, uint32_t rangeValue, int* out)
{
    if (out != nullptr)
        *out = static_cast<int>(rangeValue);
    return 0;
}

} // namespace cal::base_eeprom
