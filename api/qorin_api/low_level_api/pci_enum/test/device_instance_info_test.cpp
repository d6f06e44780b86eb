/*
 * Checks slot name parsing and the device details built on it with tables of literal cases. The
 * records are made in memory by pciDevice, so no host device model is needed. Output fields start
 * with values that no case expects there, which shows whether the functions reset them.
 */
#include "qorin_api/low_level_api/pci_enum/device_instance_info.h"

#include <gtest/gtest.h>

#include <array>

namespace device_instance_info_test {

TEST(ParseSlotName, ReadsTheRequestedFields)
{
    struct Case {
        const char* name;
        int32_t result;
        std::array<int32_t, 4> fields;
    };
    // The failing names stop at different points: "0000" has no bus, "0000:zz:00.0" has a bus that
    // is not hex, and "0000:03:00" lacks the function after three fields were read, which must all
    // return to -1.
    const Case cases[] = {
        {"0000:03:00.0", 0, {0, 3, 0, 0}},
        {"0000:0a:1f.7", 0, {0, 10, 31, 7}},
        {"0001:ff:1f.7", 0, {1, 255, 31, 7}},
        {"0000", -1, {-1, -1, -1, -1}},
        {"0000:03:00", -1, {-1, -1, -1, -1}},
        {"0000:zz:00.0", -1, {-1, -1, -1, -1}},
        {"", -1, {-1, -1, -1, -1}},
        {nullptr, -1, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        std::array<int32_t, 4> fields {9, 9, 9, 9};
        EXPECT_EQ(ParseSlotName(c.name, &fields[0], &fields[1], &fields[2], &fields[3]), c.result)
            << (c.name ? c.name : "null");
        EXPECT_EQ(fields, c.fields) << (c.name ? c.name : "null");
    }
}

TEST(ParseSlotName, SkipsFieldsNotRequested)
{
    int32_t bus = 9;
    int32_t dev = 9;
    EXPECT_EQ(ParseSlotName("0000:04:02.0", nullptr, &bus, &dev, nullptr), 0);
    EXPECT_EQ(bus, 4);
    EXPECT_EQ(dev, 2);
}

// A slot of std::nullopt stands for a device without a PCI slot name.
PciDeviceRecord pciDevice(std::optional<std::string> slot, std::map<std::string, std::string> attributes)
{
    PciDeviceRecord device;
    device.syspath = "/sys/devices/x";
    device.slotName = std::move(slot);
    device.attributes = std::move(attributes);
    return device;
}

TEST(GetDeviceInstanceInfo, KnownBridgesAndDevicesWithoutSlotNameAreBoundaries)
{
    struct Case {
        PciDeviceRecord device;
        int32_t result;
        bool boundary;
        int32_t bus, dev, vendor, deviceId;
    };
    // "0xe112\n" must still match despite the newline, while 0xe111 from the same vendor is no
    // boundary. The last case has bridge ids but no slot name, so it returns before the ids are
    // read and they stay -1.
    const Case cases[] = {
        {pciDevice("0000:05:00.0", {{"vendor", "0x1172"}, {"device", "0x0de4"}}), 0, false, 5, 0, 0x1172, 0x0de4},
        {pciDevice("0000:02:03.0", {{"vendor", "0x12d8"}, {"device", "0xe110"}}), 0, true, 2, 3, 0x12d8, 0xe110},
        {pciDevice("0000:02:04.0", {{"vendor", "0x12d8"}, {"device", "0xe112\n"}}), 0, true, 2, 4, 0x12d8, 0xe112},
        {pciDevice("0000:02:05.0", {{"vendor", "0x12d8"}, {"device", "0xe111"}}), 0, false, 2, 5, 0x12d8, 0xe111},
        {pciDevice("0000:02:06.0", {}), 0, false, 2, 6, -1, -1},
        {pciDevice(std::nullopt, {{"vendor", "0x12d8"}, {"device", "0xe110"}}), -1, true, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        DeviceInstanceInfo info;
        // A leftover value that the call must reset, since func is expected to be -1 in every
        // case.
        info.func = 5;
        EXPECT_EQ(GetDeviceInstanceInfo(c.device, &info), c.result);
        const auto label = c.device.slotName.value_or("none");
        EXPECT_EQ(info.isBoundary, c.boundary) << label;
        EXPECT_EQ(std::make_tuple(info.bus, info.dev, info.func, info.vendorId, info.deviceId),
                  std::make_tuple(c.bus, c.dev, -1, c.vendor, c.deviceId))
            << label;
    }
}

} // namespace device_instance_info_test
