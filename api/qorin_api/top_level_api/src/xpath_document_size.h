#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

// The string values of some nodes, each taken once: the nodes their walks visit, the bytes of
// their text and what pugixml copies building them.
struct StringValuesOf {
    size_t nodes = 0;
    size_t bytes = 0;
    size_t copies = 0;
};

// The elements and the attributes of one name, and their string values each taken once (the
// bytes of the attributes' values), and the children of the elements with theirs; where the
// elements lie (how deep, the children of one node around them: what a comparison of their
// document order walks) and the nodes they lie in; and the elements that carry the attributes.
struct NamedNodes {
    std::string name;
    size_t elements = 0;
    size_t nestedElements = 0; // ... within another element of the name
    size_t attributes = 0;
    size_t children = 0;
    size_t widest = 0; // children of one element, at most
    StringValuesOf elementValues {};
    StringValuesOf childValues {};
    size_t attributeValueBytes = 0;
    size_t depth = 0;     // nodes on the path from the document node to an element, at most
    size_t around = 0;    // children of one node that an element lies in, at most
    size_t ancestors = 0; // nodes that an element lies in, each once
    size_t siblings = 0;  // children of the elements' parents, each parent once
    size_t owners = 0;    // elements with an attribute of the name
    size_t ownerDepth = 0;
    size_t ownerAround = 0;
    size_t ownerAttributes = 0; // attributes of one of them, at most
};

// What one XPath evaluation may have to walk in a document.
struct XPathDocumentSize {
    size_t nodes = 0;        // attributes counted
    size_t stringValues = 0; // the string values of all nodes taken once (each element's descendant
                             // nodes and text bytes, each other node's value bytes)
    size_t stringValueNodes = 0; // ... the nodes they walk
    size_t depth = 0;        // nodes on the longest path from the document node down
    size_t width = 0;        // children and attributes of one node, at most
    size_t mostChildren = 0;   // children of one node, at most
    size_t mostAttributes = 0; // attributes of one node, at most
    size_t ancestry = 0;     // a node with its ancestors and their attributes, at most
    size_t textBytes = 0;    // the bytes of all names and values: no string taken from the document is longer
    size_t parents = 0;      // nodes with children
    size_t valueCopies = 0;    // bytes that pugixml copies building the string values of all elements, each once
    size_t documentCopies = 0; // ... of the document node's alone: no string value copies more
    size_t longestName = 0;    // bytes of the longest name of a node or an attribute
    size_t ancestryNames = 0;  // bytes of the names of a node's and its ancestors' attributes, at most
    size_t elements = 0;
    size_t attributes = 0;
    size_t texts = 0;             // text and CDATA nodes
    size_t documentChildren = 0;
    std::vector<NamedNodes> named; // of the names the measure was asked to count
};

// Counts that stop at the largest value instead of wrapping around.
size_t saturatingAdd(size_t a, size_t b);
size_t saturatingMultiply(size_t a, size_t b);

// The text nodes a string value is built from, in document order.
struct StringValueText {
    size_t bytes = 0;
    size_t pieces = 0;      // non-empty text nodes
    size_t prefixBytes = 0; // the bytes before each piece, summed over the pieces
};

// The bytes pugixml's evaluator copies, at most, as it builds a string value of that text.
size_t stringValueCopies(const StringValueText& text);

// The names a measure counts at most: a name test beyond them may pass every element (or
// attribute). Client texts test a few.
inline constexpr size_t kMostCountedNames = 16;

// The size of the document the node belongs to, with the nodes of each of the names (the first
// kMostCountedNames distinct ones); counted without recursion.
XPathDocumentSize xpathDocumentSize(const pugi::xml_node& node, const std::vector<std::string_view>& names = {});
