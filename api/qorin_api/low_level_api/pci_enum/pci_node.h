#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One PCI device of interest (board FPGA, enclosure controller, bridge) or a device between
// it and the host. A node lives as long as its parent's child list, or the caller's root
// reference, holds it; the parent pointer does not own.
struct PciNode {
    virtual ~PciNode() = default;

    int32_t bus_no = -1;
    int32_t dev_no = -1;
    int32_t func_no = -1;
    uint32_t pci_vendor_id = 0xFFFFFFFF;
    uint32_t pci_device_id = 0xFFFFFFFF;
    bool IsBoard = false;
    bool HasBoard = false;
    bool IsKnownBoundary = false;
    std::vector<std::shared_ptr<PciNode>> children;
    PciNode* parent = nullptr;

    uint32_t getPCIVendorId() const { return pci_vendor_id; }
    uint32_t getPCIDeviceId() const { return pci_device_id; }

    // Nodes of the subtree, this one included, with both ids.
    uint32_t countDevices(uint32_t vendor, uint32_t device) const;
    // Every node's children by ascending dev_no, equal ones in their order.
    void sortChildren();
    // This node's ids and flags into element, then one "QORIN" (boards) or "PciNode" child
    // element per child.
    void toXML(pugi::xml_node element) const;
    // The subtree as an XML text, followed by a newline.
    std::string toXML() const;
};
