/*
 * Decides which parts of an analog check description are accepted and turns checkpoints into texts
 * such as "10V". checkHeader gates a description, checkpointText picks the kind of checkpoint, and
 * readSettings collects settings. Refusals come back as 2 or as an empty text, and undoing a
 * half-read description is left to readDescription.
 */
#include "qorin_api/top_level_api/services/self_meas/description_reading.h"

#include "xml_wrapper/xpugi.h"

#include <cstring>

namespace self_meas_reading {

namespace {

std::string trimmedAttribute(const pugi::xml_node& node, const char* name)
{
    return xpugi::getAttributeText(node.attribute(name));
}

bool admitted(const Scalar& checkpoint, const std::vector<Scalar>& ranges)
{
    // An empty list means no filter, so the checkpoint is admitted, not refused.
    if (ranges.empty())
        return true;
    for (const Scalar& range : ranges)
        if (range == checkpoint)
            return true;
    return false;
}

} // namespace

int checkHeader(const pugi::xml_node& description, const char* name, int32_t version)
{
    // A null node has another type than node_element, so a missing description ends here with 2.
    if (description.type() != pugi::node_element || std::strcmp(description.name(), name) != 0 ||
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

std::string checkpointText(const pugi::xml_node& checkpoint, const std::vector<Scalar>& ranges)
{
    if (checkpoint.type() != pugi::node_element || !xpugi::hasAttributes(checkpoint))
        return {};
    if (checkpoint.attribute("Unit").empty())
        return {};
    // "Range" takes precedence: a checkpoint with both attributes whose range is not wanted yields
    // an empty text and does not fall back to "Excitation".
    if (!checkpoint.attribute("Range").empty())
        return rangeCheckpointText(checkpoint, ranges);
    if (!checkpoint.attribute("Excitation").empty())
        return trimmedAttribute(checkpoint, "Excitation") + trimmedAttribute(checkpoint, "Unit");
    return {};
}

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

int readSettings(const pugi::xpath_node_set& settings, HWChecksAITestSetupRuleList& into)
{
    for (const pugi::xpath_node& node : settings) {
        SelfMeasSetting setting;
        // Settings read before the failing one stay in the list; readDescription puts its backup
        // back when it sees the 2.
        if (setting.read(node.node()) != 0)
            return 2;
        into.push_back(setting);
    }
    return 0;
}

} // namespace self_meas_reading
