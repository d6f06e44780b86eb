#pragma once

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The first node of a set in document order, found in one walk of the document: pugixml's
// comparisons walk the siblings between each pair and the ancestors of both. The set's members
// are looked up in a sorted copy, made with `allocator` (a child process's arena, where no
// malloc may be called).
template <typename Allocator = std::allocator<const void*>>
pugi::xpath_node firstInDocumentOrder(const pugi::xpath_node_set& nodes, const Allocator& allocator = Allocator())
{
    if (nodes.empty())
        return {};
    if (nodes.type() == pugi::xpath_node_set::type_sorted)
        return nodes[0];
    if (nodes.type() == pugi::xpath_node_set::type_sorted_reverse)
        return nodes[nodes.size() - 1];
    std::vector<const void*, Allocator> members(allocator);
    members.reserve(nodes.size());
    for (const pugi::xpath_node& entry : nodes)
        members.push_back(entry.attribute() ? static_cast<const void*>(entry.attribute().internal_object())
                                            : static_cast<const void*>(entry.node().internal_object()));
    const std::less<const void*> before;
    std::sort(members.begin(), members.end(), before);
    const auto isMember = [&](const void* object) {
        return std::binary_search(members.begin(), members.end(), object, before);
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
