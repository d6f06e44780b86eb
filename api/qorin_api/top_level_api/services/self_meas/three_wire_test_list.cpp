#include "qorin_api/top_level_api/services/self_meas/three_wire_test_list.h"

#include "xml_wrapper/xpugi.h"

#include <cstring>

#include <pugixml.hpp>

int ThreeWireOffsetMeasurementTestList::checkHeader(const pugi::xml_node& description, int32_t version)
{
    int32_t read = 0;
    if (std::strcmp(description.name(), "ThreeWireInternalLineResistance") != 0 ||
        !xpugi::hasAttributes(description) || description.attribute("Version").empty() ||
        !parseWholeInt32(xpugi::getAttributeText(description.attribute("Version")), read) || read != version)
        return 2;
    return 0;
}

int ThreeWireOffsetMeasurementTestList::readCheckpoints(int32_t boardNo, int32_t channel, int32_t version,
                                                        const pugi::xpath_node_set& checkpoints,
                                                        const std::vector<Scalar>&)
{
    for (const pugi::xpath_node& node : checkpoints)
        readCheckpointSteps(boardNo, channel, version, node.node(), {});
    return 0;
}
