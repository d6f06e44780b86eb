#pragma once

#include "qorin_api/low_level_api/pci_enum/pci_device_source.h"

#include <cstdint>

// Where a PCI device sits and what it is; -1 for what is not known.
struct DeviceInstanceInfo {
    bool isBoundary = false; // a known enclosure bridge, or no PCI slot name
    int32_t bus = -1;
    int32_t dev = -1;
    int32_t func = -1; // never taken from the slot name
    int32_t vendorId = -1;
    int32_t deviceId = -1;
};

// Parses "domain:bus:device.function" (hexadecimal); each non-null field is -1 until parsed.
// 0 when every requested field was parsed, -1 otherwise.
int32_t ParseSlotName(const char* slotName, int32_t* domain, int32_t* bus, int32_t* dev, int32_t* func);

// 0, or -1 for a device without a PCI slot name (then a boundary with every number -1).
int32_t GetDeviceInstanceInfo(const PciDeviceRecord& device, DeviceInstanceInfo* out);
