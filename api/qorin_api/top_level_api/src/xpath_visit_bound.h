#pragma once

#include <cstddef>
#include <string_view>

namespace pugi {
class xml_node;
}

// A bound of the nodes that one evaluation of an XPath 1.0 expression visits in a document of
// `documentNodes` nodes (attributes counted), read from the expression's text alone, so that
// work which multiplies can be charged before it is done. The evaluation as a whole counts as
// one pass over the document. A location path that may reach any node (absolute, with "//" or
// "..", or along an axis other than child, attribute, self and namespace) counts one more pass
// each time it is evaluated, and one inside k predicates is evaluated up to documentNodes^k
// times. Paths that stay beside their context node are covered by the first pass. Not counted
// apart: a comparison of two node sets, and the string values of large subtrees, which may
// each cost up to the square of the document's size. Saturates at SIZE_MAX.
size_t xpathVisitBound(std::string_view expression, size_t documentNodes);

// The nodes and attributes of the document the node belongs to; counted without recursion.
size_t xpathDocumentNodes(const pugi::xml_node& node);
