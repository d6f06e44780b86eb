/*
 * Turns a PCI slot name and the sysfs id attributes into numbers. GetDeviceInstanceInfo resets the
 * result, stops at a device without a slot name, and otherwise takes bus and device through
 * ParseSlotName and the ids from the attributes. A value that is not found stays -1.
 */
#include "qorin_api/low_level_api/pci_enum/device_instance_info.h"

#include "qorin_api/log/api_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The field after the separator, parsed as hexadecimal; false when either is missing.
bool parseHexField(const char*& cursor, char separator, int32_t* field)
{
    // '\0' means the field starts at the cursor itself. The cursor moves only past separators,
    // never past digits, so each call searches on from the start of the previous field.
    if (separator != '\0') {
        cursor = std::strchr(cursor, separator);
        if (cursor == nullptr)
            return false;
        ++cursor;
    }
    // A field nobody asked for still needs its separator, but its digits are not checked.
    if (field == nullptr)
        return true;
    unsigned value = 0;
    if (std::sscanf(cursor, "%x", &value) != 1)
        return false;
    *field = static_cast<int32_t>(value);
    return true;
}

// The attribute compared by the reference's length, as the texts may carry more.
bool attributeStartsWith(const PciDeviceRecord& device, const char* name, std::string_view reference)
{
    const auto value = device.attributes.find(name);
    return value != device.attributes.end() && std::string_view(value->second).substr(0, reference.size()) == reference;
}

int32_t hexAttribute(const PciDeviceRecord& device, const char* name)
{
    const auto value = device.attributes.find(name);
    if (value == device.attributes.end())
        return -1;
    // Base 16 accepts the "0x" prefix and stops at a trailing newline; text without hex digits
    // gives 0, not -1.
    return static_cast<int32_t>(std::strtoul(value->second.c_str(), nullptr, 16));
}

} // namespace

int32_t ParseSlotName(const char* slotName, int32_t* domain, int32_t* bus, int32_t* dev, int32_t* func)
{
    QORIN_TRACE_SCOPE(2, " const char* slotName = {},", slotName != nullptr ? slotName : "*NA*");
    const auto clearFields = [&] {
        for (int32_t* field : {domain, bus, dev, func}) {
            if (field != nullptr)
                *field = -1;
        }
    };
    clearFields();
    if (slotName == nullptr || *slotName == '\0')
        return -1;
    const char* cursor = slotName;
    // For "0000:0a:1f.7" the cursor stands in turn at "0000", "0a:1f.7", "1f.7" and "7", giving 0,
    // 10, 31 and 7. The first failure ends the chain.
    const bool parsed = parseHexField(cursor, '\0', domain) && parseHexField(cursor, ':', bus) &&
                        parseHexField(cursor, ':', dev) && parseHexField(cursor, '.', func);
    // A name that does not parse gives no half-read location.
    if (!parsed)
        clearFields();
    return parsed ? 0 : -1;
}

int32_t GetDeviceInstanceInfo(const PciDeviceRecord& device, DeviceInstanceInfo* out)
{
    QORIN_TRACE_SCOPE(2, " const char* syspath = '{}',", device.syspath);
    *out = DeviceInstanceInfo {};
    if (!device.slotName) {
        out->isBoundary = true;
        return -1;
    }
    // The result is not passed on: a slot name that does not parse leaves bus and dev at -1 and
    // the ids are still read.
    ParseSlotName(device.slotName->c_str(), nullptr, &out->bus, &out->dev, nullptr);
    out->vendorId = hexAttribute(device, "vendor");
    out->deviceId = hexAttribute(device, "device");
    if (attributeStartsWith(device, "vendor", "0x12d8")) {
        if (attributeStartsWith(device, "device", "0xe110")) {
            QORIN_LOG_DEBUG("Found bridge version 1");
            out->isBoundary = true;
        } else if (attributeStartsWith(device, "device", "0xe112")) {
            QORIN_LOG_DEBUG("Found bridge version 2");
            out->isBoundary = true;
        }
    }
    return 0;
}
