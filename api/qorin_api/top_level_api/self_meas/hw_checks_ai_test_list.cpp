#include "qorin_api/top_level_api/self_meas/hw_checks_ai_test_list.h"

#include "xml_wrapper/xpugi.h"

#include <cstring>

#include <pugixml.hpp>

namespace hw_checks_ai_test_list {

std::string trimmedAttribute(const pugi::xml_node& node, const char* name)
{
    return xpugi::getAttributeText(node.attribute(name));
}

bool admitted(const Scalar& checkpoint, const std::vector<Scalar>& ranges)
{
    if (ranges.empty())
        return true;
    for (const Scalar& range : ranges)
        if (range == checkpoint)
            return true;
    return false;
}

// The checkpoint text of a range or excitation checkpoint; empty when it has neither form.
std::string checkpointTextOf(const pugi::xml_node& checkpoint, const std::vector<Scalar>& ranges)
{
    if (checkpoint.type() != pugi::node_element || !xpugi::hasAttributes(checkpoint))
        return {};
    if (checkpoint.attribute("Unit").empty())
        return {};
    if (!checkpoint.attribute("Range").empty())
        return rangeCheckpointText(checkpoint, ranges);
    if (!checkpoint.attribute("Excitation").empty())
        return trimmedAttribute(checkpoint, "Excitation") + trimmedAttribute(checkpoint, "Unit");
    return {};
}

} // namespace hw_checks_ai_test_list

using namespace hw_checks_ai_test_list;

std::string rangeCheckpointText(const pugi::xml_node& checkpoint, const std::vector<Scalar>& ranges)
{
    if (checkpoint.type() != pugi::node_element || checkpoint.attribute("Range").empty() ||
        checkpoint.attribute("Unit").empty())
        return {};
    const std::string text = trimmedAttribute(checkpoint, "Range") + trimmedAttribute(checkpoint, "Unit");
    Scalar range;
    if (!parseCheckpointText(text, range) || !admitted(range, ranges))
        return {};
    return text;
}

int HWChecksAITestList::readTests(int32_t boardNo, int32_t channel, const pugi::xml_node& description, int32_t version,
                                  const std::vector<Scalar>& ranges)
{
    if (version != 2)
        return 1;
    const HWChecksAITestList backup(*this);
    int result = checkHeader(description, version);
    if (result == 0)
        result = readBoardSettings(boardNo, channel, description.select_nodes("Setting"));
    if (result == 0)
        result = readCheckpoints(boardNo, channel, version, description.select_nodes("Checkpoint"), ranges);
    if (result != 0)
        *this = backup;
    return result;
}

int HWChecksAITestList::checkHeader(const pugi::xml_node& description, int32_t version)
{
    if (description.type() != pugi::node_element || std::strcmp(description.name(), "HardwareCheck") != 0 ||
        !xpugi::hasAttributes(description))
        return 2;
    if (description.attribute("Target").empty() || trimmedAttribute(description, "Target") != "AI")
        return 2;
    int32_t read = 0;
    if (description.attribute("Version").empty() || !parseWholeInt32(trimmedAttribute(description, "Version"), read) ||
        read != version)
        return 2;
    return 0;
}

int HWChecksAITestList::readBoardSettings(int32_t boardNo, int32_t channel, const pugi::xpath_node_set& settings)
{
    for (const pugi::xpath_node& node : settings) {
        SelfMeasSetting setting;
        if (setting.read(node.node()) != 0)
            return 2;
        getBoardSettings(boardNo, channel).push_back(setting);
    }
    return 0;
}

int HWChecksAITestList::readCheckpoints(int32_t boardNo, int32_t channel, int32_t version,
                                        const pugi::xpath_node_set& checkpoints, const std::vector<Scalar>& ranges)
{
    for (const pugi::xpath_node& node : checkpoints) {
        const std::string text = checkpointTextOf(node.node(), ranges);
        if (!text.empty())
            readCheckpointSteps(boardNo, channel, version, node.node(), text);
    }
    return 0;
}

void HWChecksAITestList::readCheckpointSteps(int32_t boardNo, int32_t channel, int32_t version,
                                             const pugi::xml_node& checkpoint, const std::string& rangeText)
{
    for (pugi::xml_node element = checkpoint.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element)
            continue;
        HWChecksAITestTest test(version, boardNo, channel);
        if ((rangeText.empty() || test.setCheckpoint(rangeText) == 0) && test.readTest(element) == 0)
            tests.push_back(test);
    }
}
