#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"

#include "qorin_api/testing/fake_enclosure_identification.h"
#include "qorin_api/testing/fake_pci_devices.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

namespace enumerate_enclosures_test {

class EnumerateEnclosuresTest : public ::testing::Test {
protected:
    void SetUp() override { mgr = QorinEnclosureMgr::CreateInstance(); }
    void TearDown() override { QorinEnclosureMgr::DestroyInstance(); }

    // Bus `bus` holds either a known bridge (bus + 1 then holds the board) or the board
    // itself, below a root port on bus 0 (none when rootPortDev is negative).
    void addEnclosure(int bus, bool knownBridge, int rootPortDev)
    {
        std::string port;
        if (rootPortDev >= 0) {
            port = fmt::format("/sys/port{}", bus);
            devices.addPci(port, fmt::format("0000:00:{:02x}.0", rootPortDev), "0x8086", "0x1234", "");
        }
        if (knownBridge) {
            const std::string bridge = fmt::format("/sys/bridge{}", bus);
            devices.addPci(bridge, fmt::format("0000:{:02x}:00.0", bus), "0x12d8", "0xe110", port);
            devices.addBoard(fmt::format("/sys/board{}", bus), fmt::format("0000:{:02x}:00.0", bus + 1), bridge);
        } else {
            devices.addBoard(fmt::format("/sys/board{}", bus), fmt::format("0000:{:02x}:00.0", bus), port);
        }
    }
    void addController(int bus, const std::string& parent)
    {
        PciDeviceRecord& controller = devices.addPci(fmt::format("/sys/ctrl{}", bus), fmt::format("0000:{:02x}:00.0", bus),
                                                     "0x1172", "0x0de6", parent);
        controller.attributes["subsystem_vendor"] = "0x1172";
        controller.attributes["subsystem_device"] = "0x0004";
    }

    QorinEnclosureMgr* mgr = nullptr;
    qn_testing::FakePciDevices devices;
    qn_testing::FakeEnclosureIdentification identification;
};

TEST_F(EnumerateEnclosuresTest, NothingFoundLeavesNoEnclosure)
{
    mgr->setEnclosureCount(3);
    EXPECT_EQ(mgr->enumerateEnclosures(), 0);
    EXPECT_EQ(mgr->getEnclosureCount(), 0u);

    devices.available = false; // no device model: an empty tree, the same outcome
    mgr->setEnclosureCount(3);
    EXPECT_EQ(mgr->enumerateEnclosures(), 0);
    EXPECT_EQ(mgr->getEnclosureCount(), 0u);
}

TEST_F(EnumerateEnclosuresTest, ControllersWithoutAListKeepTheCount)
{
    addController(4, ""); // no parent device: nothing above it forms an enclosure
    mgr->setEnclosureCount(3);
    mgr->getEnclosure(0).setEncIdent(0x77);
    mgr->enumerateEnclosures();
    EXPECT_EQ(mgr->getEnclosureCount(), 3u);
    EXPECT_EQ(mgr->getEnclosure(0).getEncIdent(), 0x77u);
}

TEST_F(EnumerateEnclosuresTest, ControllersMakeOneSyntheticEnclosure)
{
    devices.addPci("/sys/port", "0000:00:02.0", "0x8086", "0x1234", "");
    addController(5, "/sys/port");
    addController(6, "/sys/port");
    devices.addBoard("/sys/board", "0000:07:00.0", "/sys/port");
    mgr->enumerateEnclosures();

    ASSERT_EQ(mgr->getEnclosureCount(), 1u);
    const QorinEnclosure& record = mgr->getEnclosure(0);
    EXPECT_EQ(record.getEncIdent(), 0x01040899u);
    EXPECT_EQ(record.getName(), "KALO3-UNKNOWN");
    EXPECT_EQ(record.getEncFamily(), 2u);
    EXPECT_EQ(record.getUserSlotCnt(), 8);
    EXPECT_EQ(record.getController(), 2);
    EXPECT_EQ(record.getDeviceNo(), 2u); // the root port on top of the list
    EXPECT_EQ(record.getPCIVendorId(), 0x8086u);
    EXPECT_EQ(record.getBusNumbers(), (std::set<uint32_t> {0, 5, 6, 7}));
    EXPECT_EQ(record.getPciBusCount(), 0u);
}

TEST_F(EnumerateEnclosuresTest, ListsAreMatchedAgainstIdentificationRecords)
{
    addEnclosure(1, true, 1);  // known bridge, identified below
    addEnclosure(8, true, 2);  // known bridge, nothing read for it
    addEnclosure(12, false, 3); // no bridge
    EncIdentData read;
    read.identityCode = 0x01020030;
    read.serialNumber = 4711;
    read.locationBus = 1;
    read.locationDev = 0;
    identification.dataOf[0] = read;
    mgr->setEnclosureCount(1); // start-up: the number of identification records
    mgr->enumerateEnclosures();

    ASSERT_EQ(mgr->getEnclosureCount(), 3u);
    const QorinEnclosure& identified = mgr->getEnclosure(0);
    EXPECT_EQ(identified.getEncIdent(), 0x01020030u);
    EXPECT_EQ(identified.getSerialNumber(), 4711u);
    EXPECT_EQ(identified.getEncFamily(), 1u);
    EXPECT_EQ(identified.getPCIVendorId(), 0x12D8u);
    EXPECT_EQ(identified.getPCIDeviceId(), 0xE110u);
    EXPECT_EQ(identified.getBusNumbers(), (std::set<uint32_t> {1, 2})); // the root port is above the bridge
    EXPECT_EQ(identified.getPciBusCount(), 2u);

    const QorinEnclosure& unread = mgr->getEnclosure(1);
    EXPECT_EQ(unread.getEncIdent(), 0x01FFFFF0u);
    EXPECT_EQ(unread.getEncFamily(), 1u);
    EXPECT_EQ(unread.getDeviceNo(), 0u);
    EXPECT_EQ(mgr->findEnclosureOfBus(9), 1);

    const QorinEnclosure& bare = mgr->getEnclosure(2);
    EXPECT_EQ(bare.getEncIdent(), 0xFFFFFFF0u);
    EXPECT_EQ(bare.getEncFamily(), 0u);
    EXPECT_EQ(bare.getPCIVendorId(), 0x8086u);
    EXPECT_EQ(mgr->findEnclosureOfBus(12), 2);
}

TEST_F(EnumerateEnclosuresTest, MergeFlagWithOneListIsHandledUnmerged)
{
    addEnclosure(1, true, 1);
    EncIdentData read;
    read.identityCode = 0x01020030;
    read.locationBus = 1;
    read.locationDev = 0;
    identification.dataOf[0] = read;
    mgr->setEnclosureCount(1);
    mgr->setMergeToSingleEnclosure(true);
    mgr->enumerateEnclosures();
    ASSERT_EQ(mgr->getEnclosureCount(), 1u);
    EXPECT_EQ(mgr->getEnclosure(0).getEncIdent(), 0x01020030u);
    EXPECT_EQ(mgr->getEnclosure(0).getEncFamily(), 1u);
}

TEST_F(EnumerateEnclosuresTest, MergeFlagJoinsAllListsIntoRecordZero)
{
    addEnclosure(1, true, 1);
    addEnclosure(12, false, 3);
    mgr->getEnclosure(0).setEncFamily(9);
    mgr->setMergeToSingleEnclosure(true);
    mgr->enumerateEnclosures();
    ASSERT_EQ(mgr->getEnclosureCount(), 1u);
    const QorinEnclosure& record = mgr->getEnclosure(0);
    EXPECT_EQ(record.getEncIdent(), 0x01FFFFF0u); // the first list's top is a known bridge
    EXPECT_EQ(record.getEncFamily(), 9u);
    EXPECT_EQ(record.getBusNumbers(), (std::set<uint32_t> {0, 1, 2, 12}));
    EXPECT_EQ(record.getPciBusCount(), 4u);
}

TEST_F(EnumerateEnclosuresTest, ListsBeyondTheRecordsAreDropped)
{
    for (int enclosure = 0; enclosure < 66; ++enclosure)
        addEnclosure(2 * enclosure + 1, true, -1);
    mgr->enumerateEnclosures();
    EXPECT_EQ(mgr->getEnclosureCount(), QorinEnclosureMgr::kMaxEnumeratedEnclosures);
    EXPECT_EQ(mgr->findEnclosureOfBus(128), 63);
    EXPECT_EQ(mgr->findEnclosureOfBus(129), -1);
    EXPECT_EQ(mgr->findEnclosureOfBus(131), -1);
    // The default enclosure is not one of them.
    EXPECT_FALSE(mgr->getEnclosure(QorinEnclosureMgr::kDefaultEnclosure).hasBusNumber(129));
}

} // namespace enumerate_enclosures_test
