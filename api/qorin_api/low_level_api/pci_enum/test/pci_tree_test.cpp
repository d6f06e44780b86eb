#include "qorin_api/low_level_api/pci_enum/pci_tree.h"

#include "qorin_api/testing/fake_pci_devices.h"

#include <gtest/gtest.h>

namespace pci_tree_test {

using qn_testing::FakePciDevices;

const std::string kHost = "/sys/devices/pci0000:00";

// Host bridge (no slot name) -> root port 00:1c.0 -> switch upstream 01:00.0 -> downstream
// ports 02:01.0 and 02:02.0.
void addSwitch(FakePciDevices& devices)
{
    PciDeviceRecord host;
    host.syspath = kHost;
    devices.add(host);
    devices.addPci(kHost + "/rp", "0000:00:1c.0", "0x8086", "0xa110", kHost);
    devices.addPci(kHost + "/up", "0000:01:00.0", "0x10b5", "0x8724", kHost + "/rp");
    devices.addPci(kHost + "/dn1", "0000:02:01.0", "0x10b5", "0x8724", kHost + "/up");
    devices.addPci(kHost + "/dn2", "0000:02:02.0", "0x10b5", "0x8724", kHost + "/up");
}

std::tuple<int32_t, int32_t, bool, bool, bool> shape(const PciNodePtr& node)
{
    return {node->bus_no, node->dev_no, node->IsBoard, node->HasBoard, node->IsKnownBoundary};
}

const PciNodePtr& onlyChild(const PciNodePtr& node)
{
    EXPECT_EQ(node->children.size(), 1U);
    EXPECT_EQ(node->children.at(0)->parent, node.get());
    return node->children.at(0);
}

TEST(BuildPciTree, BoardsBehindOneSwitchShareTheirChain)
{
    FakePciDevices devices;
    addSwitch(devices);
    devices.addBoard(kHost + "/b1", "0000:03:00.0", kHost + "/dn1");
    devices.addBoard(kHost + "/b2", "0000:04:00.0", kHost + "/dn2");

    const auto root = std::make_shared<PciNode>();
    ASSERT_EQ(BuildPciTree(root), 0);
    const PciNodePtr& rootPort = onlyChild(root);
    EXPECT_EQ(shape(rootPort), std::make_tuple(0, 0x1c, false, false, false));
    EXPECT_EQ(rootPort->getPCIVendorId(), 0x8086U);
    const PciNodePtr& upstream = onlyChild(rootPort);
    ASSERT_EQ(upstream->children.size(), 2U);
    for (size_t port = 0; port < 2; ++port) {
        const PciNodePtr& downstream = upstream->children[port];
        EXPECT_EQ(downstream->parent, upstream.get());
        EXPECT_EQ(shape(downstream), std::make_tuple(2, static_cast<int32_t>(port + 1), false, true, false));
        EXPECT_EQ(shape(onlyChild(downstream)), std::make_tuple(static_cast<int32_t>(port + 3), 0, true, false, false));
    }
}

TEST(BuildPciTree, BridgeOfVersion2WithoutBoardIsAKnownBoundary)
{
    FakePciDevices devices;
    addSwitch(devices);
    devices.addPci(kHost + "/br", "0000:03:00.0", "0x12d8", "0xe112", kHost + "/dn1");

    const auto root = std::make_shared<PciNode>();
    ASSERT_EQ(BuildPciTree(root), 0);
    const PciNodePtr& downstream = onlyChild(onlyChild(onlyChild(root)));
    EXPECT_EQ(shape(onlyChild(downstream)), std::make_tuple(3, 0, false, false, true));
}

TEST(BuildPciTree, BoardWithoutSlotNameIsABoundaryLeafBelowTheRoot)
{
    FakePciDevices devices;
    PciDeviceRecord& board = devices.addBoard("/sys/devices/odd", "", "");
    board.slotName.reset();

    const auto root = std::make_shared<PciNode>();
    ASSERT_EQ(BuildPciTree(root), 0);
    EXPECT_EQ(shape(onlyChild(root)), std::make_tuple(-1, -1, false, false, true));
}

TEST(BuildPciTree, LoopingParentsEndTheClimb)
{
    FakePciDevices devices;
    devices.addBoard("/sys/devices/a", "0000:03:00.0", "/sys/devices/b");
    devices.addPci("/sys/devices/b", "0000:02:00.0", "0x10b5", "0x8724", "/sys/devices/a");

    const auto root = std::make_shared<PciNode>();
    EXPECT_EQ(BuildPciTree(root), 0);
    EXPECT_EQ(root->children.size(), 1U);
}

TEST(BuildPciTree, NoDeviceModelLeavesTheRoot)
{
    FakePciDevices devices;
    devices.addBoard("/sys/devices/a", "0000:03:00.0", "");
    devices.available = false;
    const auto root = std::make_shared<PciNode>();
    EXPECT_EQ(BuildPciTree(root), -1);
    EXPECT_TRUE(root->children.empty());
}

PciNodePtr makeNode(int32_t bus, int32_t dev, bool isBoard = false)
{
    auto node = std::make_shared<PciNode>();
    node->bus_no = bus;
    node->dev_no = dev;
    node->IsBoard = isBoard;
    return node;
}

TEST(AddPciNodeByBus, InsertsBesideTheFirstNodeOnTheBus)
{
    const auto root = std::make_shared<PciNode>();
    const PciNodePtr port = makeNode(0, 1);
    const PciNodePtr existing = makeNode(2, 0);
    root->children.push_back(port);
    port->parent = root.get();
    port->children.push_back(existing);
    existing->parent = port.get();

    PciNodePtr parent;
    bool inserted = false;
    const PciNodePtr board = makeNode(2, 3, true);
    EXPECT_TRUE(AddPciNodeByBus(root, board, &parent, &inserted));
    EXPECT_TRUE(inserted);
    EXPECT_EQ(parent, port);
    EXPECT_EQ(board->parent, port.get());
    EXPECT_TRUE(port->HasBoard);

    bool found = false;
    EXPECT_TRUE(HasChildWithDevNo(port, board, &found));
    EXPECT_TRUE(found);
    EXPECT_FALSE(AddPciNodeByBus(root, makeNode(2, 3), &parent, &inserted)) << "device number taken";
    EXPECT_FALSE(inserted);
    EXPECT_FALSE(AddPciNodeByBus(root, makeNode(7, 0), &parent, &inserted)) << "no node on the bus";
    EXPECT_EQ(port->children.size(), 2U);
    EXPECT_FALSE(HasChildWithDevNo(port, makeNode(2, 9), &found));
    EXPECT_FALSE(found);
}

TEST(PciNodeDevNoLess, OrdersByDeviceNumber)
{
    EXPECT_TRUE(PciNodeDevNoLess(makeNode(5, 1), makeNode(0, 2)));
    EXPECT_FALSE(PciNodeDevNoLess(makeNode(0, 2), makeNode(5, 2)));
}

} // namespace pci_tree_test
