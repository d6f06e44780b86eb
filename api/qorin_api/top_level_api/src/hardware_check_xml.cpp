#include "qorin_api/top_level_api/src/hardware_check_xml.h"

#include "qorin_api/top_level_api/src/xml_support.h"
#include "uni/api_support/conversion.h"
#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi.h"

#include <stdexcept>
#include <string_view>

namespace {

enum class Version { Optional, Required };

std::string trimmed(std::string text);

// A required version is read with the blanks around it removed.
int parseVersion(const pugi::xml_attribute& attribute, Version kind)
{
    int32_t value = -1;
    uni::parseInt32(kind == Version::Required ? trimmed(attribute.value()) : std::string(attribute.value()), value, -1);
    return value;
}

pugi::xml_node findTest(const pugi::xml_node& description, int* version, const std::string& name,
                        const AttribList* keys, Version kind)
{
    if (!description)
        return {};
    const pugi::xml_node variable = FindNode(description, "Variable", nullptr).node();
    if (!variable)
        return {};
    const pugi::xml_node test = FindNode(variable, name, keys).node();
    if (!test || version == nullptr)
        return test;
    const pugi::xml_attribute attribute = test.attribute("Version");
    if (attribute)
        *version = parseVersion(attribute, kind);
    else
        *version = kind == Version::Optional ? 0 : -1;
    return test;
}

std::string trimmed(std::string text)
{
    constexpr std::string_view space = " \t\n\v\f\r";
    uni::trimLeadingAny(text, space);
    uni::trimTrailingAny(text, space);
    return text;
}

} // namespace

pugi::xml_node findHardwareCheckTest(const pugi::xml_node& description, int* version, const std::string& testType)
{
    // The test type is matched as a value, never pasted into the query.
    const AttribList keys{{"Target", "AI"}, {"TestType", testType}};
    return findTest(description, version, "HardwareCheck", &keys, Version::Optional);
}

pugi::xml_node findGainSelfJustageTest(const pugi::xml_node& description, int* version)
{
    return findTest(description, version, "GainSelfJustage", nullptr, Version::Optional);
}

pugi::xml_node findOffsetCompensationTest(const pugi::xml_node& description, int* version)
{
    const pugi::xml_node test = findTest(description, version, "OffsetCompensationMeasurement", nullptr, Version::Required);
    // This description's version may stand between blanks.
    if (test && version != nullptr && test.attribute("Version")) {
        int32_t value = -1;
        uni::parseInt32(trimmed(test.attribute("Version").value()).c_str(), value, -1);
        *version = value;
    }
    return test;
}

pugi::xml_node findThreeWireLineResistanceTest(const pugi::xml_node& description, int* version)
{
    return findTest(description, version, "ThreeWireInternalLineResistance", nullptr, Version::Required);
}

pugi::xml_node resetInvalidCheckpoints(pugi::xml_node test)
{
    for (pugi::xml_node child = test.first_child(); child; child = child.next_sibling()) {
        const xpugi::xml_element element(child);
        if (element.hasAttributes() && std::string_view(element.name()).find("Invalid") != std::string_view::npos)
            child.set_name("Checkpoint");
    }
    return test;
}

pugi::xml_node markInvalidCheckpoint(pugi::xml_node test, const std::map<std::string, std::string>& invalidUnits,
                                     const std::string& key)
{
    const auto unit = invalidUnits.find(key);
    if (unit == invalidUnits.end())
        return test;
    for (pugi::xml_node child = test.first_child(); child; child = child.next_sibling()) {
        const xpugi::xml_element element(child);
        if (!element.hasAttributes() || !element.hasAttribute("Excitation") || !element.hasAttribute("Unit"))
            continue;
        if (xpugi::getAttributeText(child.attribute("Unit")) == unit->second) {
            child.set_name("Invalid");
            break;
        }
    }
    return test;
}

pugi::xml_node applyCheckpointExcitation(pugi::xml_node test, const std::map<std::string, std::string>& excitations,
                                         const std::string& key)
{
    const auto excitation = excitations.find(key);
    if (!test || excitation == excitations.end())
        return test;
    const std::string& text = excitation->second;
    const size_t space = text.find(' ');
    if (space == std::string::npos)
        throw std::out_of_range("Excitation without unit: '" + text + "'");
    const std::string value = trimmed(text.substr(0, space));
    const std::string unit = trimmed(text.substr(space));
    for (pugi::xml_node child = test.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element ||
            std::string_view(child.name()).find("Checkpoint") == std::string_view::npos)
            continue;
        xpugi::xml_element element(child);
        if (!element.hasAttribute("Excitation") || !element.hasAttribute("Unit"))
            continue;
        const std::string current = element.getAttribute("Unit");
        if (current.find('V') != std::string::npos || current.find("mA") != std::string::npos) {
            element.setAttribute("Excitation", value);
            element.setAttribute("Unit", unit);
        }
    }
    return test;
}
