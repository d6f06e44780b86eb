// Exchangeable channel modules: each AI channel's TEDS names its module through a template
// of the board's maker; the module's properties from the TEDS listing go into the board's
// "ModularChannelConfig" document, which the property document generation merges.

#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/teds/tdl_property.h"
#include "uni/api_support/conversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace board_channel_modules_detail {

constexpr int kModuleTemplates[] = {55, 56, 57};
constexpr int kPortIoTemplate = 57;
constexpr char kUnknownModule[] = "QORIN-POWER-SUB-UNKNOWN";
// Property types of the module entries in the TEDS listing.
constexpr int kTypeFloat = 2;
constexpr int kTypeUnsigned = 3;

struct MappedName {
    std::string element;
    bool translate;
};

MappedName mappedName(const std::string& property)
{
    if (property == "AmplifierType")
        return {"ChannelModule", true};
    if (property == "AdcMode")
        return {"AdcMode", false};
    return {property, true};
}

// The first "<child>/<grandchild>/Property" below the node whose "Name" is the name.
pugi::xml_node namedProperty(const pugi::xml_node& node, const char* child, const char* grandchild,
                             std::string_view name)
{
    for (const pugi::xml_node first : node.children(child)) {
        for (const pugi::xml_node second : first.children(grandchild)) {
            for (const pugi::xml_node property : second.children("Property")) {
                if (name == property.attribute("Name").value())
                    return property;
            }
        }
    }
    return {};
}

// The module entry of the TEDS listing: a "KEY" whose "AmplifierType" property is the type.
pugi::xml_node moduleEntry(const pugi::xml_node& listingRoot, int amplifierType)
{
    const std::string wanted = std::to_string(amplifierType);
    for (const pugi::xml_node key : listingRoot.children("KEY")) {
        const pugi::xml_node property = namedProperty(key, "TEDSInfo", "Template", "AmplifierType");
        if (property && wanted == property.child_value())
            return key;
    }
    return {};
}

bool parseDouble(const std::string& text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && errno == 0;
}

// The value converted by the type its module entry declares, within its plausible limits.
std::string converted(const pugi::xml_node& declared, const std::string& value)
{
    const int type = declared.attribute("Type").as_int(0);
    const pugi::xml_attribute low = declared.attribute("PlausibleMin");
    const pugi::xml_attribute high = declared.attribute("PlausibleMax");
    if (type == kTypeFloat) {
        double number = 0.0;
        if (!parseDouble(value, number))
            number = 0.0;
        if (low)
            number = std::max(number, low.as_double());
        if (high)
            number = std::min(number, high.as_double());
        return fmt::format("{}", number);
    }
    if (type == kTypeUnsigned) {
        uint32_t number = 0;
        uni::parseUInt32(value, number, 0);
        if (low)
            number = std::max(number, low.as_uint());
        if (high)
            number = std::min(number, high.as_uint());
        return std::to_string(number);
    }
    return value;
}

// The anti-aliasing limit of a maximum ADC rate; none for a rate that is not a number or does
// not give an unsigned value.
bool maxAafIir(const std::string& rate, uint32_t& limit)
{
    double parsed = 0.0;
    if (!parseDouble(rate, parsed))
        return false;
    const float scaled = static_cast<float>(parsed) * 0.3F;
    if (!std::isfinite(scaled) || scaled < 0.0F || scaled >= 4294967296.0F)
        return false;
    limit = static_cast<uint32_t>(scaled);
    return true;
}

// The parsed template's enumeration property of that name; null when it has none.
const teds::tdl::nodes::EnumProperty* enumerationOf(const teds::tdl::Template& parsed, const std::string& name)
{
    const auto wanted = teds::TEDSTemplateInstance::Property::enumerated(name, 0, std::string(), nullptr);
    return dynamic_cast<const teds::tdl::nodes::EnumProperty*>(parsed.findNode(wanted));
}

// Fills the channel element from the template's properties; false when the module is not
// recognised or one of its enumerated values is not a number.
bool configureChannel(IfChannelModuleTeds& services, const pugi::xml_node& templ, const teds::tdl::Template* parsed,
                      pugi::xml_node channel)
{
    if (parsed == nullptr)
        return false;
    pugi::xml_node amplifier;
    for (const pugi::xml_node property : templ.children("Property")) {
        if (std::string_view(property.attribute("Name").value()) == "AmplifierType") {
            amplifier = property;
            break;
        }
    }
    if (!amplifier)
        return false;
    const std::shared_ptr<const pugi::xml_document> listing = services.tedsListing();
    if (!listing)
        return false;
    const pugi::xml_node entry = moduleEntry(listing->document_element(), amplifier.text().as_int(0));
    if (!entry)
        return false;
    for (const pugi::xml_node property : templ.children("Property")) {
        const std::string name = property.attribute("Name").value();
        const MappedName mapped = mappedName(name);
        std::string value = property.child_value();
        const teds::tdl::nodes::EnumProperty* enumeration = mapped.translate ? enumerationOf(*parsed, name) : nullptr;
        if (enumeration != nullptr) {
            int32_t number = 0;
            if (!uni::parseInt32(value, number, 0))
                return false;
            value = enumeration->textOf(static_cast<uint32_t>(number));
        }
        const bool unnamedModule = mapped.element == "ChannelModule" && value.empty();
        if (!unnamedModule) {
            const pugi::xml_node declared = namedProperty(entry, "TEDSInfo", "Template", mapped.element);
            if (declared && declared.attribute("Type"))
                value = converted(declared, value);
        }
        if (mapped.element == "ChannelModule" && value.empty())
            value = kUnknownModule;
        channel.append_child(mapped.element.c_str()).text().set(value.c_str());
        uint32_t limit = 0;
        if (name == "AdcMaxSampleRate" && maxAafIir(value, limit))
            channel.append_child("MaxAAFIIR").text().set(std::to_string(limit).c_str());
    }
    return true;
}

} // namespace board_channel_modules_detail

pugi::xml_node QorinBoard::findModuleTemplate(const pugi::xml_document& teds)
{
    const pugi::xml_node root = teds.document_element();
    for (const int number : board_channel_modules_detail::kModuleTemplates) {
        const std::string query =
            fmt::format("TEDSData/TEDSInfo/Template[@Number='{}' and @Manufacturer='83']", number);
        if (const pugi::xml_node found = root.select_node(query.c_str()).node())
            return found;
    }
    return {};
}

std::pair<int32_t, bool> QorinBoard::buildModularChannelConfig()
{
    using namespace board_channel_modules_detail;
    const bool opened = openForAccess();
    channelModuleDoc_ = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = channelModuleDoc_->append_child("ModularChannelConfig");
    const auto parser = QorinTEDSParserMgr::sharedInstance();
    IfChannelModuleTeds& services = board_standins_detail::channelModuleTeds.get();
    const auto readText = boardModules().getParamText;
    bool configuredAny = false;
    const int channels = getAiChannelCount();
    for (int i = 0; i < channels; ++i) {
        std::string text;
        if (readText(fmt::format("BoardId{}/AI{}", boardNo_, i), "TedsReadExChain", text) != 0)
            continue;
        pugi::xml_document document;
        if (!document.load_string(text.c_str()))
            continue;
        const pugi::xml_node templ = findModuleTemplate(document);
        if (!templ)
            continue;
        pugi::xml_node channel = root.append_child(fmt::format("AI{}", i).c_str());
        const int number = templ.attribute("Number").as_int(0);
        const teds::tdl::Template* parsed = parser->getParser().find(
            static_cast<uint32_t>(templ.attribute("Manufacturer").as_int(0)), static_cast<uint32_t>(number));
        const bool configured = configureChannel(services, templ, parsed, channel);
        if (const pugi::xml_attribute serial = templ.parent().attribute("Serial"))
            channel.append_child("ModuleSerialNumber").text().set(serial.value());
        if (!configured)
            root.remove_child(channel);
        else
            configuredAny = true;
        if (number != kPortIoTemplate)
            continue;
        const pugi::xpath_node_set ports =
            document.document_element().select_nodes("TEDSData[TEDSType='DS2406']/ROMCodeRaw");
        if (ports.size() > 1) {
            closeAfterAccess(opened, 0);
            return {ERROR_AI_MODULES_MULTIPLE_DS2406_DETECTED, false};
        }
        // A module that was not recognised leaves no trace, its port chip included.
        if (configured && ports.size() == 1)
            channel.append_child("PortIOROMCodeRaw").text().set(ports.first().node().child_value());
    }
    closeAfterAccess(opened, configuredAny ? 1 : 0);
    return {0, configuredAny};
}

void QorinBoard::reidentifyModules()
{
    if (!isSimulatedBoard(boardNo_) || !hasChannelModuleSupport())
        return;
    boardCommands().CmdResetBoard(boardNo_, 3, 0);
    buildModularChannelConfig();
    releaseDocuments();
    rebuildPropertyDocument();
}
