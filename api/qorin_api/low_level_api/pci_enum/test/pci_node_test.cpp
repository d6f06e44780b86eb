#include "qorin_api/low_level_api/pci_enum/pci_node.h"

#include <gtest/gtest.h>

#include <memory>

namespace pci_node_test {

std::shared_ptr<PciNode> makeNode(int32_t bus, int32_t dev, uint32_t vendor, uint32_t device, bool board = false)
{
    auto node = std::make_shared<PciNode>();
    node->bus_no = bus;
    node->dev_no = dev;
    node->func_no = 0;
    node->pci_vendor_id = vendor;
    node->pci_device_id = device;
    node->IsBoard = board;
    return node;
}

void adopt(PciNode& parent, std::shared_ptr<PciNode> child)
{
    child->parent = &parent;
    parent.children.push_back(std::move(child));
}

// root - bridge (1:0, known) - { board 2:3, controller 2:1 }, root - board 5:0
class PciNodeTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bridge_->IsKnownBoundary = true;
        bridge_->HasBoard = true;
        adopt(*bridge_, makeNode(2, 3, 0x1172, 0x0DE4, true));
        adopt(*bridge_, makeNode(2, 1, 0x1172, 0x0DE6, true));
        adopt(*root_, bridge_);
        adopt(*root_, makeNode(5, 0, 0x1172, 0x0DE6, true));
    }

    std::shared_ptr<PciNode> root_ = std::make_shared<PciNode>();
    std::shared_ptr<PciNode> bridge_ = makeNode(1, 0, 0x12D8, 0xE110);
};

TEST_F(PciNodeTreeTest, CountsMatchingNodesOfTheWholeSubtree)
{
    EXPECT_EQ(root_->countDevices(0x1172, 0x0DE6), 2u);
    EXPECT_EQ(root_->countDevices(0x1172, 0x0DE4), 1u);
    EXPECT_EQ(bridge_->countDevices(0x12D8, 0xE110), 1u);
    EXPECT_EQ(root_->countDevices(0x12D8, 0x0DE6), 0u); // both ids must match
    EXPECT_EQ(root_->countDevices(0xFFFFFFFF, 0xFFFFFFFF), 1u); // the unset root itself
}

TEST_F(PciNodeTreeTest, SortsEveryLevelByDeviceNumberKeepingTies)
{
    auto tieA = makeNode(5, 0, 1, 1);
    auto tieB = makeNode(6, 0, 2, 2);
    root_->children.clear();
    for (const auto& child : {makeNode(7, 9, 0, 0), tieA, bridge_, tieB})
        adopt(*root_, child);
    root_->sortChildren();
    ASSERT_EQ(root_->children.size(), 4u);
    EXPECT_EQ(root_->children[0], tieA);
    EXPECT_EQ(root_->children[1], bridge_);
    EXPECT_EQ(root_->children[2], tieB);
    EXPECT_EQ(root_->children[3]->dev_no, 9);
    EXPECT_EQ(bridge_->children[0]->dev_no, 1);
    EXPECT_EQ(bridge_->children[1]->dev_no, 3);
}

TEST_F(PciNodeTreeTest, WritesTheTreeAsXml)
{
    EXPECT_EQ(root_->toXML(),
              "<?xml version=\"1.0\"?>\n"
              "<PciNode bus_no=\"-1\" dev_no=\"-1\" func_no=\"-1\" pci_vendor_id=\"ffffffff\" pci_device_id=\"ffffffff\">\n"
              "\t<IsBoard>no</IsBoard>\n"
              "\t<HasBoard>no</HasBoard>\n"
              "\t<IsKnownBoundary>no</IsKnownBoundary>\n"
              "\t<PciNode bus_no=\"1\" dev_no=\"0\" func_no=\"0\" pci_vendor_id=\"12d8\" pci_device_id=\"e110\">\n"
              "\t\t<IsBoard>no</IsBoard>\n"
              "\t\t<HasBoard>yes</HasBoard>\n"
              "\t\t<IsKnownBoundary>yes</IsKnownBoundary>\n"
              "\t\t<QORIN bus_no=\"2\" dev_no=\"3\" func_no=\"0\" pci_vendor_id=\"1172\" pci_device_id=\"de4\">\n"
              "\t\t\t<IsBoard>yes</IsBoard>\n"
              "\t\t\t<HasBoard>no</HasBoard>\n"
              "\t\t\t<IsKnownBoundary>no</IsKnownBoundary>\n"
              "\t\t</QORIN>\n"
              "\t\t<QORIN bus_no=\"2\" dev_no=\"1\" func_no=\"0\" pci_vendor_id=\"1172\" pci_device_id=\"de6\">\n"
              "\t\t\t<IsBoard>yes</IsBoard>\n"
              "\t\t\t<HasBoard>no</HasBoard>\n"
              "\t\t\t<IsKnownBoundary>no</IsKnownBoundary>\n"
              "\t\t</QORIN>\n"
              "\t</PciNode>\n"
              "\t<QORIN bus_no=\"5\" dev_no=\"0\" func_no=\"0\" pci_vendor_id=\"1172\" pci_device_id=\"de6\">\n"
              "\t\t<IsBoard>yes</IsBoard>\n"
              "\t\t<HasBoard>no</HasBoard>\n"
              "\t\t<IsKnownBoundary>no</IsKnownBoundary>\n"
              "\t</QORIN>\n"
              "</PciNode>\n"
              "\n");
}

} // namespace pci_node_test
