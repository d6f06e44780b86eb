#pragma once

#include "qorin_api/low_level_api/pci_enum/pci_tree.h"

#include <cstdint>
#include <utility>
#include <vector>

// One PCI node inside an enclosure candidate.
struct EnclosureEntry {
    int32_t bus = -1;
    int32_t dev = -1;
    int32_t func = -1;
    int32_t vendorId = -1;
    int32_t deviceId = -1;
    bool isBoundary = false;
};

// One candidate per enclosure: its top node first, at most one entry per bus.
using EnclosureCandidate = std::vector<EnclosureEntry>;
using EnclosureCandidates = std::vector<EnclosureCandidate>;

// Every subtree whose top node has a board as a direct child or is a known enclosure bridge
// becomes one candidate holding the subtree's nodes, one per bus, first seen first. Always 0.
int HandlePciTree(const PciNodePtr& root, EnclosureCandidates& candidates);
int HandlePciTreeNode(const PciNodePtr& node, EnclosureCandidates& candidates, bool InEnclosure);

// The index of the first entry on that bus with notFound false; otherwise notFound true and
// the number of entries.
std::pair<bool, uint32_t> FindEntryByBus(const EnclosureCandidate& entries, int32_t bus);
