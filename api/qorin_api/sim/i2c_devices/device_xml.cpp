#include "qorin_api/sim/i2c_devices/device_xml.h"

#include "xml_wrapper/xpugi.h"

#include <cstdio>

namespace qorin_api_sim {

std::string bitText(uint32_t value, int width)
{
    std::string text;
    for (int bit = width - 1; bit >= 0; --bit)
        text += ((value >> bit) & 1) != 0 ? '1' : '0';
    return text;
}

std::string hexAddressText(uint8_t address)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(address));
    return text;
}

std::string paddedHexAddressText(uint8_t address)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(address));
    return text;
}

std::string suffixHexAddressText(uint8_t address)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02XH", static_cast<unsigned>(address));
    return text;
}

std::string alternateHexText(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%#x", static_cast<unsigned>(value));
    return text;
}

pugi::xml_node appendDeviceElement(pugi::xml_node parent, const std::string& partNumber,
                                   const std::string& address)
{
    if (!parent)
        return {};
    pugi::xml_node device = parent.append_child("Device");
    xpugi::appendAttribute(device, "PartNumber", partNumber);
    xpugi::appendAttribute(device, "Address", address);
    return device;
}

pugi::xml_node appendTextElement(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node element = parent.append_child(name);
    xpugi::setNodeText(element, text);
    return element;
}

} // namespace qorin_api_sim
