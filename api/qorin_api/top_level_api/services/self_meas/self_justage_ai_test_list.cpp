#include "qorin_api/top_level_api/services/self_meas/self_justage_ai_test_list.h"

#include "qorin_api/top_level_api/services/self_meas/description_reading.h"

#include <cstring>

#include <pugixml.hpp>

int SelfJustageAITestList::checkHeader(const pugi::xml_node& description, int32_t version)
{
    int32_t read = 0;
    const pugi::xml_attribute attribute = description.attribute("Version");
    if (std::strcmp(description.name(), "GainSelfJustage") != 0 || !attribute ||
        !parseWholeInt32(attribute.value(), read) || read != version)
        return 2;
    return 0;
}

int SelfJustageAITestList::readCheckpoints(int32_t boardNo, int32_t channel, int32_t version,
                                           const pugi::xpath_node_set& checkpoints, const std::vector<Scalar>& ranges)
{
    for (const pugi::xpath_node& node : checkpoints) {
        const std::string text = self_meas_reading::rangeCheckpointText(node.node(), ranges);
        if (!text.empty())
            readCheckpointSteps(boardNo, channel, version, node.node(), text);
    }
    return 0;
}
