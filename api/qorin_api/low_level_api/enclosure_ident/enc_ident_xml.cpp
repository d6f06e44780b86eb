#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"

#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>

#include <string>

namespace enc_ident_xml_detail {

constexpr int kLastCharacterCode = 127;

uint32_t hexadecimal(const pugi::xml_node& node)
{
    uint32_t value = 0;
    uni::parseHexOrDecimal32(xpugi::getNodeText(node), value, 0);
    return value;
}

uint32_t unsignedDecimal(const std::string& text)
{
    uint32_t value = 0;
    uni::parseUInt32(text, value, 0);
    return value;
}

int32_t signedDecimal(const pugi::xml_node& node)
{
    const std::string text = xpugi::getNodeText(node);
    int32_t value = 0;
    if (!uni::parseInt32(text, value, 0))
        value = static_cast<int32_t>(unsignedDecimal(text));
    return value;
}

EncOption optionFromXml(const pugi::xml_node& element)
{
    EncOption option;
    option.id = encOptionIdFromName(xpugi::getAttribute(element, "Name"));
    option.value = unsignedDecimal(xpugi::getNodeText(element.child("Value")));
    for (const pugi::xml_node& a : element.child("Array").children("A")) {
        int32_t word = 0;
        uni::parseInt32(xpugi::getNodeText(a), word, 0);
        option.array.push_back(static_cast<uint16_t>(word));
    }
    return option;
}

std::string userDataFromXml(const pugi::xml_node& array)
{
    std::string characters;
    for (const pugi::xml_node& a : array.children("A")) {
        int32_t code = 0;
        if (uni::parseInt32(xpugi::getNodeText(a), code, 0) && code >= 1 && code <= kLastCharacterCode)
            characters += static_cast<char>(code);
    }
    return characters;
}

} // namespace enc_ident_xml_detail

bool encIdentDataToXml(const EncIdentData& record, pugi::xml_document& document)
{
    if (!encIdentUserDataFits(record.userData, record.imageSize))
        return false;
    document.reset();
    pugi::xml_node root = document.append_child("EncIdentData");
    root.append_attribute("Name").set_value(record.name.empty() ? "UNKNOWN" : record.name.c_str());
    const auto text = [](pugi::xml_node parent, const char* name, const std::string& value) {
        parent.append_child(name).text().set(value.c_str());
    };
    text(root, "EncName", fmt::format("{:x}", record.identityCode));
    text(root, "EncOptId", fmt::format("{}", record.secondIdentityWord));
    pugi::xml_node options = root.append_child("Options");
    for (const EncOption& option : record.options) {
        pugi::xml_node element = options.append_child("EncOption");
        element.append_attribute("Name").set_value(encOptionName(option.id));
        text(element, "Value", fmt::format("{}", option.value));
        pugi::xml_node array = element.append_child("Array");
        for (const uint16_t word : option.array)
            text(array, "A", fmt::format("{}", word));
    }
    text(root, "EncType", fmt::format("{}", record.type));
    text(root, "EncVersion", fmt::format("{}", record.version));
    text(root, "BusNumber", fmt::format("{}", record.locationBus));
    text(root, "DevNumber", fmt::format("{}", record.locationDev));
    pugi::xml_node detail = root.append_child("E2PromDetail");
    detail.append_attribute("MaxNettoSize").set_value(fmt::format("{}", record.imageSize).c_str());
    detail.append_attribute("PhysByteOffset").set_value(fmt::format("{}", record.physByteOffset).c_str());
    text(root, "SerialNumber", fmt::format("{:x}", static_cast<uint32_t>(record.serialNumber)));
    pugi::xml_node userArray = root.append_child("UserData").append_child("Array");
    for (const char c : record.userData)
        text(userArray, "A", fmt::format("{}", static_cast<int>(static_cast<unsigned char>(c))));
    return true;
}

EncIdentData encIdentDataFromXml(const pugi::xml_node& element)
{
    using namespace enc_ident_xml_detail;
    EncIdentData record;
    record.name = xpugi::getAttribute(element, "Name");
    record.identityCode = hexadecimal(element.child("EncName"));
    record.secondIdentityWord = unsignedDecimal(xpugi::getNodeText(element.child("EncOptId")));
    for (const pugi::xml_node& option : element.child("Options").children("EncOption"))
        record.options.push_back(optionFromXml(option));
    record.type = signedDecimal(element.child("EncType"));
    record.version = signedDecimal(element.child("EncVersion"));
    record.locationBus = signedDecimal(element.child("BusNumber"));
    record.locationDev = signedDecimal(element.child("DevNumber"));
    const pugi::xml_node detail = element.child("E2PromDetail");
    record.imageSize = unsignedDecimal(xpugi::getAttributeText(detail.attribute("MaxNettoSize")));
    record.physByteOffset = unsignedDecimal(xpugi::getAttributeText(detail.attribute("PhysByteOffset")));
    record.serialNumber = static_cast<int32_t>(hexadecimal(element.child("SerialNumber")));
    record.userData = userDataFromXml(element.child("UserData").child("Array"));
    return record;
}

bool isEncIdentDataXmlOf(const pugi::xml_node& element, const EncIdentData& record)
{
    pugi::xml_document written;
    return encIdentDataToXml(record, written) &&
           xpugi::toString(written.document_element(), false) == xpugi::toString(element, false);
}
