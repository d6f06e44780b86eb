#include "qorin_api/low_level_api/enclosure/enclosure_walk.h"

#include "qorin_api/log/api_trace.h"

namespace {

EnclosureEntry entryOf(const PciNode& node)
{
    return {node.bus_no,
            node.dev_no,
            node.func_no,
            static_cast<int32_t>(node.pci_vendor_id),
            static_cast<int32_t>(node.pci_device_id),
            node.IsKnownBoundary};
}

} // namespace

int HandlePciTree(const PciNodePtr& root, EnclosureCandidates& candidates)
{
    return HandlePciTreeNode(root, candidates, false);
}

int HandlePciTreeNode(const PciNodePtr& node, EnclosureCandidates& candidates, bool InEnclosure)
{
    QORIN_TRACE_SCOPE(2, " bool InEnclosure = {},", InEnclosure);
    QORIN_LOG_DEBUG("HandlePciTreeNode started: InEnclosure= bool InEnclosure = {},", InEnclosure);
    // Without a candidate to add to, the node can only open one.
    const bool inEnclosure = InEnclosure && !candidates.empty();
    bool childrenInEnclosure = inEnclosure;
    if (!inEnclosure && (node->HasBoard || node->IsKnownBoundary)) {
        candidates.push_back({entryOf(*node)});
        QORIN_LOG_DEBUG("created new enclosure  uint32 Node->getPCIVendorId() = 0x{:08X}, uint32 "
                        "Node->getPCIDeviceId() = 0x{:08X},",
                        node->getPCIVendorId(), node->getPCIDeviceId());
        childrenInEnclosure = true;
    } else if (inEnclosure && FindEntryByBus(candidates.back(), node->bus_no).first) {
        candidates.back().push_back(entryOf(*node));
        QORIN_LOG_DEBUG("reused last enclosure  uint32 Node->getPCIVendorId() = 0x{:08X}, uint32 "
                        "Node->getPCIDeviceId() = 0x{:08X},",
                        node->getPCIVendorId(), node->getPCIDeviceId());
    }
    for (const PciNodePtr& child : node->children)
        HandlePciTreeNode(child, candidates, childrenInEnclosure);
    return 0;
}

std::pair<bool, uint32_t> FindEntryByBus(const EnclosureCandidate& entries, int32_t bus)
{
    for (uint32_t index = 0; index < entries.size(); ++index) {
        if (entries[index].bus == bus)
            return {false, index};
    }
    return {true, static_cast<uint32_t>(entries.size())};
}
