#include "qorin_api/top_level_api/src/xpath_document_size.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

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

// pugixml appends the text nodes of a string value one at a time to a string in its evaluation
// allocator, in place while the block the string ends has room; otherwise the string moves to a
// new block that leaves a quarter of a 4 KiB page to spare, and is copied there. So between two
// moves after the second the string grows by that spare at least, less 8 bytes of alignment.
constexpr size_t kSpareAfterMove = 1024 - 8;
constexpr size_t kAlignment = 8;

// A node's attributes: how many, and the bytes of their names.
struct Attributes {
    size_t count = 0;
    size_t nameBytes = 0;
};

// The text below an element (or the document) that the walk is in: its string value's pieces,
// and of the node whose subtree it is the attributes, counted on the way down.
struct OpenText {
    Attributes owner;
    StringValueText text;

    void append(size_t bytes)
    {
        text.prefixBytes = saturatingAdd(text.prefixBytes, text.bytes);
        text.bytes = saturatingAdd(text.bytes, bytes);
        ++text.pieces;
    }
    // The text of a subtree that follows what this one holds so far.
    void append(const StringValueText& after)
    {
        text.prefixBytes = saturatingAdd(saturatingAdd(text.prefixBytes, after.prefixBytes),
                                         saturatingMultiply(text.bytes, after.pieces));
        text.bytes = saturatingAdd(text.bytes, after.bytes);
        text.pieces += after.pieces;
    }
};

} // namespace xpath_document_size

size_t stringValueCopies(const StringValueText& text)
{
    using xpath_document_size::kAlignment;
    using xpath_document_size::kSpareAfterMove;
    // One piece is used where it lies; each further one is copied in and may move the string:
    // no more often than the blocks' spare allows, copying the whole string each time, and at
    // most once at each piece, copying what came before it.
    if (text.pieces < 2)
        return 0;
    const size_t moves = std::min(text.pieces - 1, saturatingAdd(2, text.bytes / kSpareAfterMove));
    const size_t movesOfAll = saturatingMultiply(moves, saturatingAdd(text.bytes, kAlignment));
    const size_t movesAtEach = saturatingAdd(text.prefixBytes, saturatingMultiply(text.pieces - 1, kAlignment));
    return saturatingAdd(text.bytes, std::min(movesOfAll, movesAtEach));
}

XPathDocumentSize xpathDocumentSize(const pugi::xml_node& node)
{
    const pugi::xml_node root = node.root();
    XPathDocumentSize size;
    // A node and its bytes belong to the string value of each element around it as well.
    size_t elementsAround = 0;
    size_t depth = 1;
    size_t ancestry = 0;
    size_t ancestryNames = 0;
    // One entry for each node whose subtree the walk is in: at most the document's depth.
    std::vector<xpath_document_size::OpenText> open;
    // Leaves the subtree of the node at the top: its string value's copies counted, its text
    // given to the node above; the node's attributes answered.
    const auto close = [&size, &open] {
        const xpath_document_size::OpenText closed = open.back();
        open.pop_back();
        const size_t copies = stringValueCopies(closed.text);
        size.valueCopies = saturatingAdd(size.valueCopies, copies);
        if (open.empty())
            size.documentCopies = copies;
        else
            open.back().append(closed.text);
        return closed.owner;
    };
    for (pugi::xml_node current = root; current;) {
        ++size.nodes;
        const size_t nameBytes = std::strlen(current.name());
        const size_t bytes = std::strlen(current.value());
        size.textBytes = saturatingAdd(size.textBytes, saturatingAdd(nameBytes, bytes));
        size.stringValues = saturatingAdd(size.stringValues, saturatingMultiply(elementsAround + 1, bytes + 1));
        size.stringValueNodes = saturatingAdd(size.stringValueNodes, elementsAround + 1);
        size.longestName = std::max(size.longestName, nameBytes);
        const bool text = current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata;
        size.texts += text ? 1 : 0;
        if (text && bytes > 0 && !open.empty())
            open.back().append(bytes);
        if (current.type() == pugi::node_element)
            ++size.elements;
        size_t attributes = 0;
        size_t attributeNames = 0;
        for (const pugi::xml_attribute& attribute : current.attributes()) {
            ++size.nodes;
            ++size.attributes;
            ++attributes;
            const size_t attributeName = std::strlen(attribute.name());
            const size_t valueBytes = std::strlen(attribute.value());
            size.stringValues = saturatingAdd(size.stringValues, valueBytes + 1);
            size.stringValueNodes = saturatingAdd(size.stringValueNodes, 1);
            size.textBytes = saturatingAdd(size.textBytes, saturatingAdd(attributeName, valueBytes));
            size.longestName = std::max(size.longestName, attributeName);
            attributeNames += attributeName;
        }
        size_t children = 0;
        for (pugi::xml_node child = current.first_child(); child; child = child.next_sibling())
            ++children;
        if (current == root)
            size.documentChildren = children;
        size.mostChildren = std::max(size.mostChildren, children);
        size.mostAttributes = std::max(size.mostAttributes, attributes);
        ancestry += 1 + attributes;
        ancestryNames += attributeNames;
        size.width = std::max(size.width, children + attributes);
        size.depth = std::max(size.depth, depth);
        size.ancestry = std::max(size.ancestry, ancestry);
        size.ancestryNames = std::max(size.ancestryNames, ancestryNames);
        if (pugi::xml_node child = current.first_child()) {
            ++size.parents;
            elementsAround += current.type() == pugi::node_element ? 1 : 0;
            ++depth;
            open.push_back({.owner = {attributes, attributeNames}, .text = {}});
            current = child;
            continue;
        }
        // Up past every subtree that ends here, leaving its elements behind.
        ancestry -= 1 + attributes;
        ancestryNames -= attributeNames;
        while (current && current != root && !current.next_sibling()) {
            current = current.parent();
            const xpath_document_size::Attributes left = close();
            elementsAround -= current.type() == pugi::node_element ? 1 : 0;
            --depth;
            ancestry -= 1 + left.count;
            ancestryNames -= left.nameBytes;
        }
        current = current && current != root ? current.next_sibling() : pugi::xml_node();
    }
    return size;
}
