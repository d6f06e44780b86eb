/*
 * Builds the tree of boards, bridges and the PCI devices above them, and inserts single nodes into
 * such a tree. Each matching device first becomes a separate chain below the root, climbing from
 * parent to parent through the session; mergePciTree then joins the chains where they share
 * devices. AddPciNodeByBus works on the tree afterwards, using a node already on the same bus to
 * find the parent.
 */
#include "qorin_api/low_level_api/pci_enum/pci_tree.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/pci_enum/device_instance_info.h"
#include "qorin_api/low_level_api/pci_enum/pci_identities.h"

#include <vector>

namespace {

// Deeper than any PCI hierarchy; ends a climb through a device model that loops.
constexpr int kMaxPciDepth = 256;

PciNodePtr nodeFrom(const DeviceInstanceInfo& info, bool isBoard, bool hasBoard)
{
    auto node = std::make_shared<PciNode>();
    node->bus_no = info.bus;
    node->dev_no = info.dev;
    node->func_no = info.func;
    // An unknown id of -1 becomes 0xFFFFFFFF, the default of PciNode.
    node->pci_vendor_id = static_cast<uint32_t>(info.vendorId);
    node->pci_device_id = static_cast<uint32_t>(info.deviceId);
    node->IsBoard = isBoard;
    node->HasBoard = hasBoard;
    node->IsKnownBoundary = info.isBoundary;
    return node;
}

// Sets both directions of the link together. The child is not taken out of a former parent's list;
// mergePciTree clears that list itself.
void appendChild(PciNode& parent, const PciNodePtr& child)
{
    parent.children.push_back(child);
    child->parent = &parent;
}

// The chain from the device up to the last ancestor with a PCI slot name, hung below root.
void addChain(IfPciDeviceSession& session, const PciDeviceRecord& device, bool isBoard, PciNode& root)
{
    DeviceInstanceInfo info;
    GetDeviceInstanceInfo(device, &info);
    // A device whose bus is unknown still gets a node, but is not marked as a board.
    PciNodePtr top = nodeFrom(info, isBoard && info.bus != -1, false);
    std::optional<std::string> parentPath = device.parent;
    for (int depth = 0; parentPath && depth < kMaxPciDepth; ++depth) {
        const auto parent = session.device(*parentPath);
        DeviceInstanceInfo parentInfo;
        // A parent without a slot name is not a PCI device of the tree, so the climb ends below
        // it.
        if (!parent || GetDeviceInstanceInfo(*parent, &parentInfo) != 0)
            break;
        // HasBoard is set only on the direct parent of a board, since top is a board only in the
        // first round.
        PciNodePtr parentNode = nodeFrom(parentInfo, false, top->IsBoard);
        appendChild(*parentNode, top);
        top = parentNode;
        parentPath = parent->parent;
    }
    appendChild(root, top);
}

void buildPciTreeFor(IfPciDeviceSession& session, const SysAttributeMatch& identity, bool isBoard, PciNode& root)
{
    QORIN_TRACE_SCOPE(2, " bool isBoard = {},", isBoard);
    for (const std::string& syspath : session.matching(identity)) {
        if (const auto device = session.device(syspath))
            addChain(session, *device, isBoard, root);
    }
}

bool samePlace(const PciNode& a, const PciNode& b)
{
    // Nodes built from DeviceInstanceInfo have func_no -1, so for them bus and device decide.
    return a.bus_no == b.bus_no && a.dev_no == b.dev_no && a.func_no == b.func_no;
}

// Chains repeat the devices they share; a repeated child hands its children to the first.
void mergePciTree(PciNode& node)
{
    // Two chains 00:01 > 02:03 and 00:01 > 02:04 leave one 00:01 with the children 02:03 and
    // 02:04. The first node of a place keeps its position, ids and flags.
    std::vector<PciNodePtr> collected;
    for (const PciNodePtr& child : node.children) {
        PciNode* first = nullptr;
        for (const PciNodePtr& kept : collected) {
            if (samePlace(*kept, *child)) {
                first = kept.get();
                break;
            }
        }
        if (first == nullptr) {
            collected.push_back(child);
            continue;
        }
        for (const PciNodePtr& grandchild : child->children)
            appendChild(*first, grandchild);
        child->children.clear();
        // The children just handed over may repeat those that first already had, so the next level
        // is merged as well. A child without a repeat needs no descent, as a chain has one child
        // per node.
        mergePciTree(*first);
    }
    node.children = std::move(collected);
}

// The parent of the first node on the bus below node, depth first in child order.
PciNodePtr findParentOfBus(const PciNodePtr& node, int32_t bus)
{
    // With root > 00:01 > 02:03, bus 2 gives 00:01. The starting node's own bus is never compared.
    for (const PciNodePtr& child : node->children) {
        if (child->bus_no == bus)
            return node;
        if (PciNodePtr found = findParentOfBus(child, bus))
            return found;
    }
    return nullptr;
}

} // namespace

int32_t BuildPciTree(const PciNodePtr& root)
{
    QORIN_TRACE_SCOPE(2, " void* root = 0x{},", fmt::ptr(root.get()));
    const std::unique_ptr<IfPciDeviceSession> session = pciDeviceSource().open();
    if (!session)
        return -1;
    // Boards come before bridges because merging keeps the first node's flags: a bridge right
    // above a board would lose HasBoard if its own chain came first.
    for (const SysAttributeMatch& identity : boardIdentities())
        buildPciTreeFor(*session, identity, true, *root);
    for (const SysAttributeMatch& identity : bridgeIdentities())
        buildPciTreeFor(*session, identity, false, *root);
    mergePciTree(*root);
    return 0;
}

bool PciNodeDevNoLess(const PciNodePtr& a, const PciNodePtr& b)
{
    return a->dev_no < b->dev_no;
}

bool HasChildWithDevNo(const PciNodePtr& node, const PciNodePtr& candidate, bool* found)
{
    *found = false;
    for (const PciNodePtr& child : node->children) {
        if (child->dev_no == candidate->dev_no)
            *found = true;
    }
    return *found;
}

bool AddPciNodeByBus(const PciNodePtr& root, const PciNodePtr& node, PciNodePtr* parentOut, bool* inserted)
{
    *inserted = false;
    // The root itself has no parent to insert into.
    if (root->bus_no == node->bus_no)
        return false;
    const PciNodePtr parent = findParentOfBus(root, node->bus_no);
    bool taken = false;
    // The same dev_no counts as taken whatever the bus of that child. On failure *parentOut is
    // left untouched.
    if (!parent || HasChildWithDevNo(parent, node, &taken))
        return false;
    // Appends at the end, so an order made by sortChildren may no longer hold.
    appendChild(*parent, node);
    if (node->IsBoard)
        parent->HasBoard = true;
    *parentOut = parent;
    *inserted = true;
    return true;
}
