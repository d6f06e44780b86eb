#include "qorin_api/low_level_api/pci_enum/pci_locations.h"

#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/pci_enum/pci_tree.h"
#include "qorin_api/testing/fake_pci_devices.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace pci_locations_test {

// The driver's class directory and device directories below a temporary sysfs root.
class PciLocations : public ::testing::Test {
protected:
    PciLocations() : savedRoot(setSysfsRoot(sysfs.path().string())) {}
    ~PciLocations() override { setSysfsRoot(savedRoot); }

    std::string deviceDir(const std::string& name, const std::vector<std::string>& nodes) const
    {
        for (const std::string& node : nodes)
            sysfs.write("sys/devices/" + name + "/qorin/" + node + "/dev", "");
        std::filesystem::create_directories(sysfs / ("sys/devices/" + name));
        return (sysfs / ("sys/devices/" + name)).string();
    }

    qn_testing::TempDir sysfs;
    std::string savedRoot;
};

TEST_F(PciLocations, CountsTheDriversClassEntries)
{
    for (const char* entry : {"qorin0", "qorin1", "other"})
        sysfs.write(std::string("sys/class/qorin/") + entry + "/dev", "");
    int32_t count = -1;
    EXPECT_EQ(PciCountDevices(&count), ApiSuccess);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(PciGetDeviceCount(), 2);
}

TEST_F(PciLocations, NoClassDirectoryCountsNoBoard)
{
    int32_t count = -1;
    EXPECT_EQ(PciCountDevices(&count), ApiFailed);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(PciGetDeviceCount(), 0);
}

TEST_F(PciLocations, DeviceNumberNeedsExactlyOneNode)
{
    struct Case {
        const char* name;
        std::vector<std::string> nodes;
        int32_t number;
    };
    const Case cases[] = {
        {"one", {"qorin3"}, 3},
        {"two", {"qorin3", "qorin4"}, -1},
        {"none", {}, -1},
        {"unnumbered", {"qorinX"}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDeviceNumber(deviceDir(c.name, c.nodes).c_str()), c.number) << c.name;
    EXPECT_EQ(GetDeviceNumber(std::string(3000, 'a').c_str()), -1);
}

TEST_F(PciLocations, MapHoldsBoardsWithKnownNumberAndLocationFirstWins)
{
    qn_testing::FakePciDevices devices;
    devices.addBoard(deviceDir("a", {"qorin1"}), "0000:05:00.0", "");
    devices.addBoard(deviceDir("b", {"qorin0"}), "0000:06:02.0", "");
    devices.addBoard(deviceDir("c", {"qorin1"}), "0000:07:00.0", "");
    devices.addBoard(deviceDir("d", {}), "0000:08:00.0", "");
    devices.addBoard(deviceDir("e", {"qorin2"}), "garbage", "");
    PciDeviceRecord& controller = devices.addBoard(deviceDir("f", {"qorin4"}), "0000:09:01.0", "");
    controller.attributes["device"] = "0x0de6";

    std::map<int32_t, PciLocation> map;
    EXPECT_EQ(BuildPciLocationMap(map), 0);
    ASSERT_EQ(map.size(), 3U);
    EXPECT_EQ(std::make_tuple(map[0].bus, map[0].dev, map[0].sysPath), std::make_tuple(6, 2, deviceDir("b", {})));
    EXPECT_EQ(std::make_tuple(map[1].bus, map[1].dev), std::make_tuple(5, 0));
    EXPECT_EQ(std::make_tuple(map[4].bus, map[4].dev), std::make_tuple(9, 1));

    devices.available = false;
    std::map<int32_t, PciLocation> none;
    EXPECT_EQ(BuildPciLocationMap(none), -1);
    EXPECT_TRUE(none.empty());
}

// The host's own device model: read only, and no board is expected on a build machine.
TEST(PciEnumerationOnTheHost, FindsNoBoardAndNoError)
{
    std::map<int32_t, PciLocation> map;
    EXPECT_EQ(BuildPciLocationMap(map), 0);
    EXPECT_TRUE(map.empty());
    const auto root = std::make_shared<PciNode>();
    EXPECT_EQ(BuildPciTree(root), 0);
    for (const PciNodePtr& top : root->children)
        EXPECT_FALSE(top->HasBoard || top->IsBoard);
}

} // namespace pci_locations_test
