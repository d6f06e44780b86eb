#include "qorin_api/low_level_api/enclosure/enclosure_walk.h"

#include <gtest/gtest.h>

namespace enclosure_walk_test {

PciNodePtr walkNode(int32_t bus, int32_t dev, bool isBoard = false, bool boundary = false)
{
    auto node = std::make_shared<PciNode>();
    node->bus_no = bus;
    node->dev_no = dev;
    node->func_no = 0;
    node->pci_vendor_id = boundary ? 0x12d8 : 0x1172;
    node->pci_device_id = boundary ? 0xe110 : 0x0de4;
    node->IsBoard = isBoard;
    node->IsKnownBoundary = boundary;
    return node;
}

void hang(const PciNodePtr& parent, const PciNodePtr& child)
{
    parent->children.push_back(child);
    child->parent = parent.get();
    parent->HasBoard = parent->HasBoard || child->IsBoard;
}

using Places = std::vector<std::vector<std::pair<int32_t, int32_t>>>;

Places busAndDev(const EnclosureCandidates& candidates)
{
    Places result;
    for (const EnclosureCandidate& candidate : candidates) {
        result.emplace_back();
        for (const EnclosureEntry& entry : candidate)
            result.back().emplace_back(entry.bus, entry.dev);
    }
    return result;
}

TEST(HandlePciTree, BoardPortAndBridgeSubtreeBecomeTwoCandidates)
{
    const auto root = std::make_shared<PciNode>();
    const PciNodePtr host = walkNode(0, 0);
    hang(root, host);
    const PciNodePtr port = walkNode(0, 1);
    hang(host, port);
    hang(port, walkNode(1, 0, true));
    const PciNodePtr bridge = walkNode(0, 2, false, true);
    hang(host, bridge);
    const PciNodePtr downstream = walkNode(2, 0);
    hang(bridge, downstream);
    hang(downstream, walkNode(3, 0, true));
    hang(downstream, walkNode(3, 1)); // same bus: no second entry

    EnclosureCandidates candidates;
    EXPECT_EQ(HandlePciTree(root, candidates), 0);
    EXPECT_EQ(busAndDev(candidates), (Places {{{0, 1}, {1, 0}}, {{0, 2}, {2, 0}, {3, 0}}}));
    EXPECT_TRUE(candidates[1][0].isBoundary);
    EXPECT_EQ(candidates[1][0].vendorId, 0x12d8);
    EXPECT_FALSE(candidates[0][0].isBoundary);
}

TEST(HandlePciTree, TreeWithoutBoardOrBridgeHasNoCandidate)
{
    const auto root = std::make_shared<PciNode>();
    const PciNodePtr port = walkNode(0, 1);
    hang(root, port);
    hang(port, walkNode(1, 0));
    EnclosureCandidates candidates;
    HandlePciTree(root, candidates);
    EXPECT_TRUE(candidates.empty());

    HandlePciTreeNode(port, candidates, true);
    EXPECT_TRUE(candidates.empty()) << "no candidate to add to";
}

TEST(FindEntryByBus, FirstEntryOnTheBusOrTheCount)
{
    EXPECT_EQ(FindEntryByBus({}, 3), std::make_pair(true, 0U));
    const EnclosureCandidate entries {{1, 0}, {3, 0}, {3, 1}};
    EXPECT_EQ(FindEntryByBus(entries, 3), std::make_pair(false, 1U));
    EXPECT_EQ(FindEntryByBus(entries, 4), std::make_pair(true, 3U));
}

} // namespace enclosure_walk_test
