#include "qorin_api/sim/connection_box/km43_identity.h"

#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace qorin_api_sim::uart {

namespace {

constexpr std::size_t kHeaderSize = 6;

struct BrandNames {
    const char* displayName;
    const char* model;
};

constexpr BrandNames kBrands[] = {
    {"QORIN-X-DLV-KM43-D9", "00E743D0"},
    {"FENRA-X-DLV-KM43-D9", "00D943D0"},
};

void appendText(pugi::xml_node parent, const char* name, const char* text)
{
    xpugi::setNodeText(parent.append_child(name), text);
}

} // namespace

std::string km43IdentityXml(int32_t variant)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("EEPROM");
    if (variant == 0 || variant == 1) {
        appendText(root, "DisplayName", kBrands[variant].displayName);
        appendText(root, "Model", kBrands[variant].model);
    }
    appendText(root, "SerialNumber", "12345678");
    appendText(root, "Version", "1");
    appendText(root, "Source", "Simulation");
    pugi::xml_node cal = root.append_child("Cal");
    appendText(cal, "Date", "19.02.2018");
    appendText(cal, "Time", "12:00:00");
    return xpugi::toString(document, false);
}

std::vector<uint8_t> km43IdentityImage(int32_t variant)
{
    const std::string xml = km43IdentityXml(variant);
    if (xml.size() > kKm43EepromSize - kHeaderSize)
        throw std::length_error("Identity XML does not fit the EEPROM");
    std::vector<uint8_t> image;
    for (int shift = 0; shift < 32; shift += 8)
        image.push_back(static_cast<uint8_t>(kKm43IdentityMagic >> shift));
    image.push_back(static_cast<uint8_t>(xml.size()));
    image.push_back(static_cast<uint8_t>(xml.size() >> 8));
    image.insert(image.end(), xml.begin(), xml.end());
    return image;
}

} // namespace qorin_api_sim::uart
