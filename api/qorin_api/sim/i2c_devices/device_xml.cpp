/*
 * Turns register values and bus addresses into text and hangs them on pugixml trees, so that the
 * chip models' state reports share one notation. The hexadecimal texts all go through one snprintf
 * helper, and a register element is a text element whose content is the value in binary.
 */
#include "qorin_api/sim/i2c_devices/device_xml.h"

#include "xml_wrapper/xpugi.h"

#include <cstdio>

namespace qorin_api_sim {

std::string bitText(uint32_t value, int width)
{
    std::string text;
    // Counting down puts the highest bit first: value 5 with width 3 gives "101". The width must
    // not exceed 32, because a larger shift of a uint32_t is undefined; 0 gives an empty text.
    for (int bit = width - 1; bit >= 0; --bit)
        text += ((value >> bit) & 1) != 0 ? '1' : '0';
    return text;
}

namespace {

std::string printed(const char* format, unsigned value)
{
    // The longest text made here, "0xffffffff", needs 11 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string hexAddressText(uint8_t address)
{
    return printed("0x%x", address);
}

std::string paddedHexAddressText(uint8_t address)
{
    return printed("0x%02x", address);
}

std::string suffixHexAddressText(uint8_t address)
{
    return printed("%02XH", address);
}

std::string alternateHexText(uint32_t value)
{
    return printed("%#x", value);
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

void appendRegisterElement(pugi::xml_node parent, const char* attribute, const std::string& attributeValue,
                           uint32_t value, int width)
{
    pugi::xml_node reg = appendTextElement(parent, "Register", bitText(value, width));
    xpugi::appendAttribute(reg, attribute, attributeValue);
}

} // namespace qorin_api_sim
