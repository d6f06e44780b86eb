#pragma once

#include "qorin_api/low_level_api/pci_enum/pci_node.h"

#include <memory>

using PciNodePtr = std::shared_ptr<PciNode>;

// Builds below the caller's root every board FPGA, enclosure controller and known enclosure
// bridge with the PCI devices between it and the host, chains that share devices merged.
// 0, or -1 when the device model cannot be opened (the root is then unchanged).
int32_t BuildPciTree(const PciNodePtr& root);

// The order of each node's children before the enclosure walk.
bool PciNodeDevNoLess(const PciNodePtr& a, const PciNodePtr& b);

// True (and *found true) when one of node's children has candidate's `dev_no`.
bool HasChildWithDevNo(const PciNodePtr& node, const PciNodePtr& candidate, bool* found);

// Finds below root, depth first, the first node on node's bus and appends node to that
// node's parent unless the parent has a child with node's `dev_no`; true when inserted, with
// the parent in *parentOut.
bool AddPciNodeByBus(const PciNodePtr& root, const PciNodePtr& node, PciNodePtr* parentOut, bool* inserted);
