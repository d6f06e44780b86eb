#pragma once

// One parsed template of the template description language: its identity and its top-level
// nodes. Select cases and structure arrays own the nodes inside them.

#include "qorin_api/top_level_api/teds/tdl_structure.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace teds::tdl {

class Template {
public:
    // All numbers 0, no name, no nodes.
    Template() = default;
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    int32_t manufacturerId() const { return manufacturerId_; }
    uint32_t idWidth() const { return idWidth_; }
    int32_t templateId() const { return templateId_; }
    const std::string& name() const { return name_; }
    int32_t versionNumber() const { return versionNumber_; }
    const nodes::NodeList& nodes() const { return nodes_; }

    void setHeader(int32_t manufacturerId, uint32_t idWidth, int32_t templateId, std::string name);
    void setVersionNumber(int32_t version) { versionNumber_ = version; }
    void addNode(std::unique_ptr<nodes::Node> node) { nodes_.push_back(std::move(node)); }

    // Same manufacturer, template id and version number.
    bool sameAs(const Template& other) const;

    // Appends the properties of every node in order; false at the first node that fails,
    // keeping what the nodes before it appended.
    bool decode(BitStream& stream, TEDSTemplateInstance& instance) const;
    // Writes the instance's properties in the instance's order.
    bool encode(BitStream& stream, const TEDSTemplateInstance& instance) const;
    const nodes::Node* findNode(const TEDSTemplateInstance::Property& property) const;

    // Link each EnumProperty to its Enum and each Property to its PhysicalUnit, searching the
    // whole template breadth first. False when one is missing; a message per missing link.
    bool resolveEnums(std::vector<std::string>* messages = nullptr);
    bool resolveUnits(std::vector<std::string>* messages = nullptr);

    // The texts of all ABSTRACT lines, one per line.
    std::string abstractText() const;

private:
    int32_t manufacturerId_ = 0;
    uint32_t idWidth_ = 0;
    int32_t templateId_ = 0;
    std::string name_;
    int32_t versionNumber_ = 0;
    nodes::NodeList nodes_;
};

} // namespace teds::tdl
