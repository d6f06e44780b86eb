#pragma once

// The nodes that shape an image's layout: a select case, whose field chooses the group of
// fields that follows, and a structure array, whose count field says how often its group
// repeats.

#include "qorin_api/top_level_api/teds/tdl_node.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace teds::tdl::nodes {

using NodeList = std::vector<std::unique_ptr<Node>>;

// The first node with the property's name and a kind that fits its type: Property for texts,
// reals, unsigned integers and dates, EnumProperty for enumerated values; none for others.
const Node* findNode(const TEDSTemplateInstance::Property& property, const NodeList& nodes);

// Writes the properties in their order, each through its own node or else through the one
// findNode gives. False when a property finds no
// node or its node fails.
bool encodeProperties(BitStream& stream, const PropertyList& properties, const NodeList& nodes);

// 2^width cases (none from a width of 32 on), each a list of owned member nodes and a label.
// Only cases that were given a label or members take memory.
class SelectCase final : public Node {
public:
    SelectCase(std::string name, AccessLevel access, uint32_t width)
        : name_(std::move(name)), access_(access), width_(width)
    {
    }

    const std::string& name() const { return name_; }
    AccessLevel access() const { return access_; }
    uint32_t width() const { return width_; }
    uint64_t caseCount() const { return width_ < 32 ? uint64_t {1} << width_ : 0; }

    // False, taking nothing, for a case not below the case count.
    bool addMember(uint64_t caseIndex, std::unique_ptr<Node> node);
    // The label is made valid UTF-8.
    bool addCase(uint64_t caseIndex, std::string label);
    std::size_t memberCount(uint64_t caseIndex) const;
    // Null when either index is out of range.
    const Node* member(uint64_t caseIndex, std::size_t index) const;
    // Empty for a case not below the case count.
    std::string caseLabel(uint64_t caseIndex) const;
    // Whether the node is a member of the case or lies inside one.
    bool caseHolds(uint64_t caseIndex, const Node* node) const;

    void print(std::ostream& out, const std::string& prefix) const override;
    bool decode(BitStream& stream, PropertyList& list) const override;
    bool encode(BitStream& stream, const TEDSTemplateInstance::Property& property) const override;
    bool fromXml(PropertyList& list, const pugi::xml_node& xml) const override;
    void collectNames(const std::string& prefix, bool usePrefix, std::vector<std::string>& names) const override;
    uint32_t bitSize() const override { return width_; }

    // Each case's members in case order, for walks over all nodes of a template.
    template <class Visit>
    void forEachMember(Visit&& visit) const
    {
        for (const auto& [index, entry] : cases_)
            for (const auto& node : entry.members)
                visit(static_cast<const Node&>(*node));
    }
    template <class Visit>
    void forEachMember(Visit&& visit)
    {
        for (auto& [index, entry] : cases_)
            for (auto& node : entry.members)
                visit(*node);
    }

private:
    struct Case {
        std::string label;
        NodeList members;
    };

    const Case* find(uint64_t caseIndex) const;

    std::string name_;
    AccessLevel access_;
    uint32_t width_;
    std::map<uint64_t, Case> cases_;
};

class StructArray final : public Node {
public:
    StructArray(std::string name, std::string description, AccessLevel access, uint32_t countWidth)
        : name_(std::move(name)), description_(std::move(description)), access_(access), countWidth_(countWidth)
    {
    }

    const std::string& name() const { return name_; }
    const std::string& description() const { return description_; }
    AccessLevel access() const { return access_; }
    uint32_t countWidth() const { return countWidth_; }
    uint64_t rowCapacity() const;

    void addMember(std::unique_ptr<Node> node) { members_.push_back(std::move(node)); }
    std::size_t memberCount() const { return members_.size(); }
    const Node* member(std::size_t index) const;
    const NodeList& members() const { return members_; }
    NodeList& members() { return members_; }
    bool holds(const Node* node) const;

    void print(std::ostream& out, const std::string& prefix) const override;
    bool decode(BitStream& stream, PropertyList& list) const override;
    bool encode(BitStream& stream, const TEDSTemplateInstance::Property& property) const override;
    bool fromXml(PropertyList& list, const pugi::xml_node& xml) const override;
    void collectNames(const std::string& prefix, bool usePrefix, std::vector<std::string>& names) const override;

private:
    std::string name_;
    std::string description_;
    AccessLevel access_;
    uint32_t countWidth_;
    NodeList members_;
};

} // namespace teds::tdl::nodes
