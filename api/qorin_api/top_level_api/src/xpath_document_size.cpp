#include "qorin_api/top_level_api/src/xpath_document_size.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <limits>

size_t saturatingAdd(size_t a, size_t b)
{
    constexpr size_t kSaturated = std::numeric_limits<size_t>::max();
    return a > kSaturated - b ? kSaturated : a + b;
}

size_t saturatingMultiply(size_t a, size_t b)
{
    constexpr size_t kSaturated = std::numeric_limits<size_t>::max();
    return a != 0 && b > kSaturated / a ? kSaturated : a * b;
}

namespace xpath_document_size {

size_t attributesOf(const pugi::xml_node& node)
{
    size_t count = 0;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        ++count;
    return count;
}

} // namespace xpath_document_size

XPathDocumentSize xpathDocumentSize(const pugi::xml_node& node)
{
    using xpath_document_size::attributesOf;
    const pugi::xml_node root = node.root();
    XPathDocumentSize size;
    // A node and its bytes belong to the string value of each element around it as well.
    size_t elementsAround = 0;
    size_t depth = 1;
    size_t ancestry = 0;
    for (pugi::xml_node current = root; current;) {
        ++size.nodes;
        const size_t bytes = std::strlen(current.value());
        size.textBytes = saturatingAdd(size.textBytes, saturatingAdd(std::strlen(current.name()), bytes));
        size.stringValues = saturatingAdd(size.stringValues, saturatingMultiply(elementsAround + 1, bytes + 1));
        size_t attributes = 0;
        for (const pugi::xml_attribute& attribute : current.attributes()) {
            ++size.nodes;
            ++attributes;
            const size_t valueBytes = std::strlen(attribute.value());
            size.stringValues = saturatingAdd(size.stringValues, valueBytes + 1);
            size.textBytes = saturatingAdd(size.textBytes, saturatingAdd(std::strlen(attribute.name()), valueBytes));
        }
        size_t children = 0;
        for (pugi::xml_node child = current.first_child(); child; child = child.next_sibling())
            ++children;
        ancestry += 1 + attributes;
        size.width = std::max(size.width, children + attributes);
        size.depth = std::max(size.depth, depth);
        size.ancestry = std::max(size.ancestry, ancestry);
        if (pugi::xml_node child = current.first_child()) {
            ++size.parents;
            elementsAround += current.type() == pugi::node_element ? 1 : 0;
            ++depth;
            current = child;
            continue;
        }
        // Up past every subtree that ends here, leaving its elements behind.
        ancestry -= 1 + attributes;
        while (current && current != root && !current.next_sibling()) {
            current = current.parent();
            elementsAround -= current.type() == pugi::node_element ? 1 : 0;
            --depth;
            ancestry -= 1 + attributesOf(current);
        }
        current = current && current != root ? current.next_sibling() : pugi::xml_node();
    }
    return size;
}
