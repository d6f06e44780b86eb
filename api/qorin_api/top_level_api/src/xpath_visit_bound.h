#pragma once

#include <cstddef>
#include <string_view>

namespace pugi {
class xml_node;
}

// What one XPath evaluation may have to walk in a document: its nodes (attributes counted),
// and the string values of all of them taken once (each element's descendant nodes and text
// bytes, each other node's value bytes). The string values of deeply nested elements grow with
// the square of the document.
struct XPathDocumentSize {
    size_t nodes = 0;
    size_t stringValues = 0;
};

// A bound of the work (nodes visited and text bytes walked) of one evaluation of an XPath 1.0
// expression in a document of that size, read from the expression's text alone, so that work
// which multiplies can be charged before it is done. The evaluation as a whole counts as one
// pass over the nodes. A location path that may reach any node (absolute, with "//" or "..",
// or along an axis other than child, attribute, self and namespace) counts one more pass each
// time it is evaluated, and one inside k predicates is evaluated up to nodes^k times.
// String values are counted where they are taken: a comparison takes those of every node of
// its node-set sides, and compares two node sets pair by pair (nodes times the string values);
// a string or number function takes those of each argument. A predicate's comparison or
// function whose paths stay beside the context node takes each neighbour's once over all the
// contexts of one evaluation of its step. Saturates at SIZE_MAX.
size_t xpathEvaluationCost(std::string_view expression, const XPathDocumentSize& document);

// The size of the document the node belongs to; counted without recursion.
XPathDocumentSize xpathDocumentSize(const pugi::xml_node& node);
