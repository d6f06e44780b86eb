/*
 * Moves field values between a TEDS bit image and a property list, for the two node kinds that
 * contain other nodes. Decoding a select case puts the choice in the list and then the chosen
 * members' properties beside it, while a structure array keeps its rows inside one property.
 * Encoding walks such a list in its order, so the list must keep the order that decoding gave it.
 * Select cases and arrays can nest in each other, and searching, printing and name collection
 * recurse through both.
 */
#include "qorin_api/top_level_api/teds/tdl_structure.h"

#include "qorin_api/top_level_api/teds/tdl_property.h"
#include "uni/api_support/text_utils.h"

#include <limits>
#include <set>

namespace teds::tdl::nodes {

namespace {

using InstanceProperty = TEDSTemplateInstance::Property;
using ValueType = InstanceProperty::ValueType;

} // namespace

// Looks only at the nodes of the given list, not at members inside select cases or arrays. The
// type picks which node class is tried, so an enumerated value skips a Property of the same name
// and goes on to a later EnumProperty.
const Node* findNode(const InstanceProperty& property, const NodeList& nodes)
{
    for (const auto& node : nodes) {
        switch (property.type()) {
        case ValueType::Text:
        case ValueType::Real:
        case ValueType::UnInt:
        case ValueType::Date:
            if (const auto* p = dynamic_cast<const Property*>(node.get()); p != nullptr && p->name() == property.name())
                return p;
            break;
        case ValueType::Enum:
            if (const auto* e = dynamic_cast<const EnumProperty*>(node.get());
                e != nullptr && e->name() == property.name())
                return e;
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

namespace {

// Recurses together with StructArray::holds to search every depth below the container. A node that
// is neither a select case nor an array has no members, so the answer is false.
bool nodeHolds(const Node& container, const Node* node)
{
    if (const auto* select = dynamic_cast<const SelectCase*>(&container)) {
        bool found = false;
        // The walk cannot be stopped early, so once found is true the short circuit skips the
        // remaining comparisons.
        select->forEachMember([&](const Node& member) { found = found || &member == node || nodeHolds(member, node); });
        return found;
    }
    if (const auto* array = dynamic_cast<const StructArray*>(&container))
        return array->holds(node);
    return false;
}

} // namespace

bool encodeProperties(BitStream& stream, const PropertyList& properties, const NodeList& nodes)
{
    for (const InstanceProperty& property : properties) {
        // The property's own node comes first. This matters for members of a select case: their
        // properties stand in the same flat list, but a search by name in nodes would not reach
        // them.
        const Node* node = property.node() != nullptr ? property.node() : findNode(property, nodes);
        if (node == nullptr || !node->encode(stream, property))
            return false;
    }
    return true;
}

// Null means either that the index is out of range or that the case was never given a label or
// member. Callers treat both as an empty case. Unlike operator[] on the map, the lookup adds no
// entry.
const SelectCase::Case* SelectCase::find(uint64_t caseIndex) const
{
    const auto found = cases_.find(caseIndex);
    return found == cases_.end() ? nullptr : &found->second;
}

bool SelectCase::addMember(uint64_t caseIndex, std::unique_ptr<Node> node)
{
    // Checked before operator[] below, which would otherwise create an entry for the bad index.
    // The node was passed by value, so a refused one is destroyed with the parameter.
    if (caseIndex >= caseCount())
        return false;
    cases_[caseIndex].members.push_back(std::move(node));
    return true;
}

bool SelectCase::addCase(uint64_t caseIndex, std::string label)
{
    if (caseIndex >= caseCount())
        return false;
    uni::ensureUtf8(label);
    // Creates the case when it is new; on a case that exists it replaces the label and keeps the
    // members.
    cases_[caseIndex].label = std::move(label);
    return true;
}

std::size_t SelectCase::memberCount(uint64_t caseIndex) const
{
    const Case* entry = find(caseIndex);
    return entry == nullptr ? 0 : entry->members.size();
}

const Node* SelectCase::member(uint64_t caseIndex, std::size_t index) const
{
    const Case* entry = find(caseIndex);
    return entry == nullptr || index >= entry->members.size() ? nullptr : entry->members[index].get();
}

std::string SelectCase::caseLabel(uint64_t caseIndex) const
{
    const Case* entry = find(caseIndex);
    return entry == nullptr ? std::string() : entry->label;
}

bool SelectCase::caseHolds(uint64_t caseIndex, const Node* node) const
{
    const Case* entry = find(caseIndex);
    if (entry == nullptr || node == nullptr)
        return false;
    for (const auto& member : entry->members) {
        if (member.get() == node || nodeHolds(*member, node))
            return true;
    }
    return false;
}

void SelectCase::print(std::ostream& out, const std::string& prefix) const
{
    out << prefix << "select case //" << name_ << std::endl;
    const std::string inner = prefix + "  ";
    // Counts through the case numbers instead of the stored entries, so cases without label or
    // members are printed too: a width of 2 prints case 0 to case 3.
    for (uint64_t i = 0; i < caseCount(); ++i) {
        out << prefix << " case " << i << ":" << std::endl;
        if (const Case* entry = find(i)) {
            for (const auto& member : entry->members)
                member->print(out, inner);
        }
    }
}

// Properties are appended as they are read, so after a failing member the list still holds the
// choice and whatever came before the failure. Template::decode passes a temporary list for this
// reason to matter only there.
bool SelectCase::decode(BitStream& stream, PropertyList& list) const
{
    const uint64_t chosen = stream.readBits(width_);
    // The choice goes in ahead of the members because encodeProperties writes in list order and
    // the choice bits precede the members' bits. The property has no name, so it carries this node
    // to be found again.
    list.push_back(InstanceProperty::select("", static_cast<uint32_t>(chosen), this));
    // From a width of 32 on the case count is 0, so no case is looked up and the choice is the
    // only property added.
    if (const Case* entry = chosen < caseCount() ? find(chosen) : nullptr) {
        for (const auto& member : entry->members) {
            if (!member->decode(stream, list))
                return false;
        }
    }
    return true;
}

// Writes the choice alone. The chosen case's members are separate entries of the same property
// list and are written by encodeProperties after this one.
bool SelectCase::encode(BitStream& stream, const InstanceProperty& property) const
{
    if (width_ == 0)
        return true;
    const auto* choice = boost::get<EnumValue>(&property.value());
    if (choice == nullptr)
        return false;
    stream.writeBits(width_, choice->code);
    return true;
}

// Builds the default layout: case 0 is chosen whatever the XML holds, and its members then add
// their own properties in the order decode would use.
bool SelectCase::fromXml(PropertyList& list, const pugi::xml_node& xml) const
{
    list.push_back(InstanceProperty::select("", 0, this));
    if (const Case* entry = find(0)) {
        for (const auto& member : entry->members) {
            if (!member->fromXml(list, xml))
                return false;
        }
    }
    return true;
}

void SelectCase::collectNames(const std::string& prefix, bool usePrefix, std::vector<std::string>& names) const
{
    std::vector<std::string> scratch;
    forEachMember([&](const Node& member) { member.collectNames(prefix, usePrefix, scratch); });
    // The set sorts the names and drops duplicates, so a field that occurs in several cases is
    // listed once. Names already in the output are neither compared nor moved.
    const std::set<std::string> sorted(scratch.begin(), scratch.end());
    names.insert(names.end(), sorted.begin(), sorted.end());
}

uint64_t StructArray::rowCapacity() const
{
    // Shifting a 64-bit value by 64 or more is undefined, hence the limit. The result is the
    // number of distinct counts, zero included: a width of 3 gives 8, so the largest row count is
    // 7.
    return countWidth_ < 64 ? uint64_t {1} << countWidth_ : std::numeric_limits<uint64_t>::max();
}

const Node* StructArray::member(std::size_t index) const
{
    return index < members_.size() ? members_[index].get() : nullptr;
}

bool StructArray::holds(const Node* node) const
{
    for (const auto& member : members_) {
        if (member.get() == node || nodeHolds(*member, node))
            return true;
    }
    return false;
}

void StructArray::print(std::ostream& out, const std::string& prefix) const
{
    out << prefix << "array '" << name_ << "'";
    if (!description_.empty())
        out << " //" << description_;
    out << std::endl;
    for (const auto& member : members_)
        member->print(out, prefix + "  ");
}

// Rows are gathered locally and reach the list only when all have decoded, so a failure leaves the
// list as it was, though the stream has moved on.
bool StructArray::decode(BitStream& stream, PropertyList& list) const
{
    const uint64_t count = stream.readBits(countWidth_);
    TEDSTemplateInstance::Rows rows;
    for (uint64_t element = 0; element < count; ++element) {
        // Every row takes bits of the image, so a count can never ask for more rows than the
        // image has bits left.
        const uint64_t before = stream.bitsLeft();
        PropertyList row;
        for (const auto& member : members_) {
            if (!member->decode(stream, row))
                return false;
        }
        // A row that used no bits fails the decode, because the loop could otherwise run for a
        // huge count without consuming anything. An array without members therefore decodes only
        // with a count of 0.
        if (stream.bitsLeft() == before)
            return false;
        rows.push_back(std::move(row));
    }
    list.push_back(InstanceProperty::rows(name_, std::move(rows), this));
    return true;
}

bool StructArray::encode(BitStream& stream, const InstanceProperty& property) const
{
    const auto* rows = boost::get<TEDSTemplateInstance::Rows>(&property.value());
    // Refused before any bit is written. With a count width of 3 the capacity is 8, so 7 rows pass
    // and 8 do not fit the field.
    if (rows == nullptr || rows->size() > rowCapacity() - 1)
        return false;
    stream.writeBits(countWidth_, rows->size());
    for (const PropertyList& row : *rows) {
        if (!encodeProperties(stream, row, members_))
            return false;
    }
    return true;
}

// Starts with no rows and does not read the XML.
bool StructArray::fromXml(PropertyList& list, const pugi::xml_node&) const
{
    list.push_back(InstanceProperty::rows(name_, {}, this));
    return true;
}

void StructArray::collectNames(const std::string& prefix, bool usePrefix, std::vector<std::string>& names) const
{
    // The array's own name is not listed; it only extends the prefix. With prefix "A|" and name
    // "B", members are collected under "A|B|".
    const std::string inner = usePrefix ? prefix + name_ + "|" : prefix;
    for (const auto& member : members_)
        member->collectNames(inner, usePrefix, names);
}

} // namespace teds::tdl::nodes
