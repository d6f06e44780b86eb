#pragma once

#include <cstdint>
#include <map>
#include <string>

// Where a board of the driver sits on the PCI bus.
struct PciLocation {
    int32_t bus = -1;
    int32_t dev = -1;
    std::string sysPath;
};

// Counts the entries "qorin..." of the driver's class directory "/sys/class/qorin": 512, or
// 513 when the directory cannot be opened (*count stays 0).
uint32_t PciCountDevices(int32_t* count);
// The count, 0 when it cannot be taken.
int32_t PciGetDeviceCount();

// The driver's device number n of the single entry "qorin<n>" in the device's directory
// "<sysPath>/qorin"; -1 when there is not exactly one or its number does not read.
int32_t GetDeviceNumber(const char* sysPath);

// Device number -> location of every board of the three board identities whose device
// number, bus and device are known; the first entry for a number wins. -1 when the device
// model cannot be opened, else 0.
int32_t BuildPciLocationMap(std::map<int32_t, PciLocation>& out);
