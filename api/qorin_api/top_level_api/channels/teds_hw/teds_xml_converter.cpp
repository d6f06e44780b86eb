#include "qorin_api/top_level_api/channels/teds_hw/teds_xml_converter.h"

#include "qorin_api/top_level_api/teds/tdl_template.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"

#include <boost/lexical_cast.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <iterator>

namespace {

using Property = teds::TEDSTemplateInstance::Property;
using ValueType = Property::ValueType;

constexpr uint64_t kSerialBits = 0xFFFFFFFFFFFFull;

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

bool textAsBool(const std::string& text)
{
    return !text.empty() && std::string_view("1tTyY").find(text.front()) != std::string_view::npos;
}

std::string attributeText(pugi::xml_node node, const char* name)
{
    return xpugi::getAttributeText(node.attribute(name));
}

uint32_t attributeNumber(pugi::xml_node node, const char* name)
{
    return boost::lexical_cast<uint32_t>(attributeText(node, name));
}

// Rows of a structure array have no text.
struct ValueText : boost::static_visitor<std::string> {
    std::string operator()(uint32_t value) const { return std::to_string(value); }
    std::string operator()(double value) const
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", 17, value);
        return text;
    }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(const teds::TEDSTemplateInstance::Rows&) const { return {}; }
    std::string operator()(const teds::EnumValue& value) const { return std::to_string(value.code); }
};

Property readProperty(pugi::xml_node element)
{
    const std::string name = attributeText(element, "Name");
    const std::string text = xpugi::getDeepText(element);
    switch (static_cast<ValueType>(boost::lexical_cast<int32_t>(attributeText(element, "Type")))) {
    case ValueType::Text:
        return Property::text(name, text, nullptr);
    case ValueType::Real:
        return Property::real(name, nullptr, boost::lexical_cast<double>(text));
    case ValueType::UnInt:
        return Property::unsignedInt(name, boost::lexical_cast<uint32_t>(text), nullptr);
    case ValueType::Date:
        return Property::date(name, boost::lexical_cast<uint32_t>(text), nullptr);
    case ValueType::Enum:
        return Property::enumerated(name, boost::lexical_cast<uint32_t>(text), std::string {}, nullptr);
    default:
        return Property {};
    }
}

} // namespace

teds::TEDSChipType chipTypeFromName(const std::string& name)
{
    // The empty name is what a chip not yet identified writes: read back, it stays so.
    if (name.empty())
        return teds::kChipNone;
    for (teds::TEDSChipType type = teds::kChipDS2431; type <= teds::kChipDS2406; ++type)
        if (name == teds::OneWireChipTable[type])
            return type;
    return teds::kChipUnsupported;
}

std::string chipTypeName(const teds::IfTEDSData& data)
{
    const teds::TEDSChipType type = data.getTEDSType();
    return type >= teds::kChipUnsupported && type < std::size(teds::OneWireChipTable) ? teds::OneWireChipTable[type]
                                                                                      : "";
}

uint64_t parseSerialNumberText(const std::string& text)
{
    return teds::hexToUInt64(text);
}

void TEDSXmlConverter::setAdapterData(std::shared_ptr<IfSNXData> adapter, bool preferredModeSupported)
{
    adapter_ = std::move(adapter);
    preferredModeSupported_ = preferredModeSupported;
}

std::shared_ptr<pugi::xml_document> TEDSXmlConverter::toXmlDocument() const
{
    auto document = std::make_shared<pugi::xml_document>();
    if (!data_)
        return document;
    pugi::xml_node root = document->append_child("TEDSData");
    xpugi::setNodeText(root.append_child("TEDSType"), chipTypeName(*data_));
    const uint64_t serial = data_->getSerialNumber() & kSerialBits;
    xpugi::setNodeText(root.append_child("SerialNumber"), fmt::format("{:012X}", serial));
    for (uint32_t region = 0; region < data_->getMemoryRegionCount(); ++region) {
        pugi::xml_node element = root.append_child("MemoryRegion");
        xpugi::setAttribute(element, "Name", data_->getMemoryRegionName(region));
        xpugi::setAttribute(element, "Writeable", boolText(data_->isWriteable(region)));
        pugi::xml_node size = element.append_child("MemorySize");
        xpugi::setNodeText(size, std::to_string(data_->getMemoryRegionSize(region)));
        xpugi::setAttribute(size, "Unit", "Byte");
        xpugi::setNodeText(element.append_child("Data"), teds::bytesToHex(data_->getMemoryData(region)));
    }
    xpugi::setNodeText(root.append_child("ROMCodeRaw"), teds::bytesToHex(data_->getROMCode()));
    if (adapter_) {
        pugi::xml_node info = root.append_child("SNXInfo");
        const std::string model = snxModelName(adapter_->getType());
        if (!model.empty())
            xpugi::setAttribute(info, "SNXType", model);
        const std::string mode = snxPreferredModeName(*adapter_);
        if (!mode.empty()) {
            xpugi::setAttribute(info, "SNXPrefMode", mode);
            xpugi::setAttribute(info, "SNXPrefModeSupported", boolText(preferredModeSupported_));
        }
        if (const std::string serial = adapter_->getSerialNumber(); !serial.empty())
            xpugi::setAttribute(info, "SerialNumber", serial);
    }
    const uint32_t ports = data_->getIOPorts();
    if (data_->hasIOPorts() && (ports & 0xFF0000) != 0) {
        pugi::xml_node element = root.append_child("IOPort");
        xpugi::setAttribute(element, "ChannelA", boolText((ports & 0xFF) != 0));
        xpugi::setAttribute(element, "ChannelB", boolText((ports & 0xFF00) != 0));
    }
    if (description_ && !description_->templates.empty())
        writeTEDSInfo(root);
    return document;
}

void TEDSXmlConverter::writeTEDSInfo(pugi::xml_node parent) const
{
    pugi::xml_node info = parent.append_child("TEDSInfo");
    xpugi::appendAttribute(info, "Manufacturer", std::to_string(description_->manufacturerId));
    xpugi::appendAttribute(info, "Serial", std::to_string(description_->serialNumber));
    xpugi::appendAttribute(info, "TedsVersion", std::to_string(description_->version));
    xpugi::appendAttribute(info, "Model", std::to_string(description_->modelNumber));
    xpugi::appendAttribute(info, "VersionLetter", std::string(1, description_->versionLetter));
    xpugi::appendAttribute(info, "VersionNumber", std::to_string(description_->versionNumber));
    for (const teds::TEDSTemplateInstance& instance : description_->templates) {
        pugi::xml_node element = info.append_child("Template");
        xpugi::appendAttribute(element, "Number", std::to_string(instance.templateId()));
        xpugi::appendAttribute(element, "Manufacturer", std::to_string(instance.manufacturerId()));
        if (const teds::tdl::Template* definition = instance.getTemplate()) {
            xpugi::appendAttribute(element, "Title", definition->name());
            xpugi::appendAttribute(element, "Abstract", definition->abstractText());
        }
        for (std::size_t index = 0; index < instance.countValues(); ++index) {
            Property property;
            if (!instance.valueAt(index, property))
                continue;
            pugi::xml_node value = element.append_child("Property");
            xpugi::appendAttribute(value, "Name", property.name());
            xpugi::appendAttribute(value, "Type", std::to_string(static_cast<int32_t>(property.type())));
            const ValueText visitor;
            xpugi::setNodeText(value, boost::apply_visitor(visitor, property.value()));
        }
    }
}

std::string TEDSXmlConverter::toXmlString() const
{
    return data_ ? xpugi::toString(*toXmlDocument(), false) : std::string {};
}

bool TEDSXmlConverter::readXmlText(const char* text)
{
    pugi::xml_document document;
    if (text == nullptr || !document.load_string(text) || !xpugi::fitsClientDepth(document))
        return false;
    // A client's document holds one description: the TEDS element itself or its one child.
    const pugi::xml_node root = document.document_element();
    const auto children = root.children("TEDSData");
    const bool oneChild = children.begin() != children.end() && std::next(children.begin()) == children.end();
    if (std::string_view(root.name()) != "TEDSData" && !oneChild)
        return false;
    return readXml(root);
}

bool TEDSXmlConverter::readXml(pugi::xml_node node)
{
    if (!node || !data_)
        return false;
    pugi::xml_node root = node;
    if (const auto children = node.children("TEDSData"); children.begin() != children.end()) {
        if (std::next(children.begin()) != children.end())
            return false;
        root = *children.begin();
    }
    if (const pugi::xml_node type = root.child("TEDSType"))
        data_->setTEDSType(chipTypeFromName(xpugi::getDeepText(type)));
    if (const pugi::xml_node serial = root.child("SerialNumber"))
        data_->setSerialNumber(parseSerialNumberText(xpugi::getDeepText(serial)));
    if (const pugi::xml_node code = root.child("ROMCodeRaw"))
        data_->setROMCode(teds::hexToBytes(xpugi::getDeepText(code)));
    uint32_t region = 0;
    for (const pugi::xml_node element : root.children("MemoryRegion")) {
        if (region >= data_->getMemoryRegionCount() ||
            attributeText(element, "Name") != data_->getMemoryRegionName(region))
            return false;
        if (const pugi::xml_attribute writeable = element.attribute("Writeable"))
            data_->setWriteable(region, textAsBool(xpugi::getAttributeText(writeable)));
        const pugi::xml_node bytes = element.child("Data");
        if (!bytes)
            return false;
        data_->setMemoryData(region, teds::hexToBytes(xpugi::getDeepText(bytes)));
        ++region;
    }
    if (const pugi::xml_node ports = root.child("IOPort"))
        data_->setIOPorts(teds::IOPortsData {static_cast<uint8_t>(textAsBool(attributeText(ports, "ChannelA"))),
                                             static_cast<uint8_t>(textAsBool(attributeText(ports, "ChannelB")))});
    else
        data_->setIOPorts(std::nullopt);
    if (description_)
        if (const pugi::xml_node info = root.child("TEDSInfo"))
            readTEDSInfo(info);
    return true;
}

void TEDSXmlConverter::readTEDSInfo(pugi::xml_node info)
{
    description_->manufacturerId = attributeNumber(info, "Manufacturer");
    description_->modelNumber = attributeNumber(info, "Model");
    description_->serialNumber = attributeNumber(info, "Serial");
    description_->version = static_cast<int32_t>(attributeNumber(info, "TedsVersion"));
    description_->versionLetter = boost::lexical_cast<char>(attributeText(info, "VersionLetter"));
    description_->versionNumber = attributeNumber(info, "VersionNumber");
    for (const pugi::xml_node element : info.children("Template")) {
        teds::TEDSTemplateInstance instance;
        instance.setTemplate(attributeNumber(element, "Manufacturer"), attributeNumber(element, "Number"), nullptr);
        for (const pugi::xml_node value : element.children("Property"))
            instance.addProperty(readProperty(value));
        description_->templates.push_back(std::move(instance));
    }
}
