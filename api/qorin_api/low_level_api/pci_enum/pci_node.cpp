/*
 * Walks a PciNode tree to count devices, sort children and write XML. Each walk takes a node from
 * the back of a vector and pushes its children, holding raw pointers that stay valid because no
 * walk adds or removes nodes. The text form of toXML creates the document and its top element,
 * then hands that element to the other overload.
 */
#include "qorin_api/low_level_api/pci_enum/pci_node.h"

#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

// The walks keep their own stack: the tree comes from the host's device model and its depth
// is not ours to trust.

namespace pci_node_detail {

const char* elementNameOf(const PciNode& node)
{
    return node.IsBoard ? "QORIN" : "PciNode";
}

// Bus, device and function are written in decimal, ids in hex without "0x": vendor 0x1172 becomes
// "1172", an unknown id "ffffffff" and an unknown bus "-1".
void writeOwnFields(const PciNode& node, pugi::xml_node element)
{
    element.append_attribute("bus_no").set_value(fmt::format("{}", node.bus_no).c_str());
    element.append_attribute("dev_no").set_value(fmt::format("{}", node.dev_no).c_str());
    element.append_attribute("func_no").set_value(fmt::format("{}", node.func_no).c_str());
    element.append_attribute("pci_vendor_id").set_value(fmt::format("{:x}", node.pci_vendor_id).c_str());
    element.append_attribute("pci_device_id").set_value(fmt::format("{:x}", node.pci_device_id).c_str());
    const std::pair<const char*, bool> flags[] = {
        {"IsBoard", node.IsBoard}, {"HasBoard", node.HasBoard}, {"IsKnownBoundary", node.IsKnownBoundary}};
    for (const auto& [name, set] : flags)
        element.append_child(name).text().set(set ? "yes" : "no");
}

} // namespace pci_node_detail

uint32_t PciNode::countDevices(uint32_t vendor, uint32_t device) const
{
    uint32_t count = 0;
    std::vector<const PciNode*> pending {this};
    while (!pending.empty()) {
        const PciNode* node = pending.back();
        pending.pop_back();
        // Asking for 0xFFFFFFFF twice would count the nodes whose ids are unknown.
        if (node->pci_vendor_id == vendor && node->pci_device_id == device)
            ++count;
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
    return count;
}

void PciNode::sortChildren()
{
    std::vector<PciNode*> pending {this};
    while (!pending.empty()) {
        PciNode* node = pending.back();
        pending.pop_back();
        // Children with an unknown dev_no of -1 come first.
        std::ranges::stable_sort(node->children, {}, [](const std::shared_ptr<PciNode>& child) { return child->dev_no; });
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
}

void PciNode::toXML(pugi::xml_node element) const
{
    using namespace pci_node_detail;
    std::vector<std::pair<const PciNode*, pugi::xml_node>> pending {{this, element}};
    while (!pending.empty()) {
        // The pair is copied, not bound by reference, because pop_back destroys the stored one.
        auto [node, target] = pending.back();
        pending.pop_back();
        writeOwnFields(*node, target);
        std::vector<std::pair<const PciNode*, pugi::xml_node>> children;
        // The child elements are created here in list order and filled when popped; an xml_node is
        // only a handle, so its copies on the stack refer to the same element.
        for (const auto& child : node->children)
            children.emplace_back(child.get(), target.append_child(elementNameOf(*child)));
        // Pushed in reverse so that children are written in list order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

std::string PciNode::toXML() const
{
    pugi::xml_document document;
    toXML(document.append_child(pci_node_detail::elementNameOf(*this)));
    return xpugi::toString(document, true) + "\n";
}
