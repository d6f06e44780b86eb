#pragma once

#include <pugixml.hpp>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

// The first node of a set in document order, found in one walk of the document up to it:
// pugixml's comparisons walk the siblings between each pair and the ancestors of both. The
// set's members are looked up in a table of their addresses, open addressed, made with
// `allocator` (a child process's arena, where no malloc may be called).
template <typename Allocator = std::allocator<const void*>>
pugi::xpath_node firstInDocumentOrder(const pugi::xpath_node_set& nodes, const Allocator& allocator = Allocator())
{
    if (nodes.empty())
        return {};
    if (nodes.type() == pugi::xpath_node_set::type_sorted)
        return nodes[0];
    if (nodes.type() == pugi::xpath_node_set::type_sorted_reverse)
        return nodes[nodes.size() - 1];
    // At most half full, so that a lookup of a node that is no member ends within a few slots.
    const size_t slots = std::bit_ceil(2 * nodes.size());
    std::vector<const void*, Allocator> table(slots, nullptr, allocator);
    // The product's high bits, which every bit of the address moves.
    const auto shift = static_cast<unsigned>(64 - std::countr_zero(slots));
    const auto slotOf = [shift](const void* object) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(object) * 0x9E3779B97F4A7C15ULL) >> shift);
    };
    for (const pugi::xpath_node& entry : nodes) {
        const void* object = entry.attribute() ? static_cast<const void*>(entry.attribute().internal_object())
                                               : static_cast<const void*>(entry.node().internal_object());
        size_t slot = slotOf(object);
        while (table[slot] != nullptr && table[slot] != object)
            slot = (slot + 1) & (slots - 1);
        table[slot] = object;
    }
    const auto isMember = [&](const void* object) {
        for (size_t slot = slotOf(object); table[slot] != nullptr; slot = (slot + 1) & (slots - 1))
            if (table[slot] == object)
                return true;
        return false;
    };
    const pugi::xml_node root = (nodes[0].attribute() ? nodes[0].parent() : nodes[0].node()).root();
    // A node comes before its attributes, and they before its children.
    for (pugi::xml_node current = root; current;) {
        if (isMember(current.internal_object()))
            return current;
        for (const pugi::xml_attribute& attribute : current.attributes())
            if (isMember(attribute.internal_object()))
                return {attribute, current};
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && current != root && !current.next_sibling())
            current = current.parent();
        current = current && current != root ? current.next_sibling() : pugi::xml_node();
    }
    return nodes[0];
}
