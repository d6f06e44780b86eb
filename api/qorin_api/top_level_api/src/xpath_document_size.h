#pragma once

#include <cstddef>

namespace pugi {
class xml_node;
}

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

// The size of the document the node belongs to, counted without recursion.
XPathDocumentSize xpathDocumentSize(const pugi::xml_node& node);
