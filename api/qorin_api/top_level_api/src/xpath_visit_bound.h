#pragma once

#include "qorin_api/top_level_api/src/xpath_document_size.h"

#include <cstddef>
#include <string_view>

// A bound of the work and of the memory of one evaluation of an XPath 1.0 expression by
// pugixml's evaluator, read from the expression's text, so that work which multiplies can be
// refused before it is done. Work is counted in nodes visited, node-set entries made, text
// bytes walked, bytes copied and document-order steps; memory in the bytes that the evaluation
// holds at once. An evaluation costs at most a constant times its charge because every loop
// pugixml runs for it, each string value's copies of the string it builds among them, is
// charged at least once for each of its turns.
struct XPathCost {
    size_t work = 0;
    size_t bytes = 0;
};

// What one evaluation of an import's text may hold at once.
inline constexpr size_t kMaxXPathEvaluationBytes = 64U << 20U;

// The document's measure (xpathDocumentSize) is one walk of its nodes. Every step charges each
// evaluation of it, each node its axis walks from every context it is evaluated from (a walk
// through the tree what lies between the nodes as well, one along children or siblings a jump
// over each), and the steps up the tree the walk takes besides (preceding:: walks up from the
// context at every parent it passes): a relative path in a predicate whose contexts are distinct
// nodes walks the children of each once over all of them, an absolute one, or one along an axis
// that reaches beyond the context's children and attributes, walks anew for each. A step gives
// no more nodes than pass its test, pushes each into a set that grows into fresh memory, and
// holds what each context's walk pushes until the duplicates are dropped; "X//name" is one step
// from X, as pugixml evaluates it. Where pugixml evaluates a set for its first node (a filter's
// "[1]", a string value, name()) or for any (a boolean, a predicate), a step stops its walk at
// the node it finds, as pugixml's does. Every union branch, every node set a step or a union
// builds (memory too, for one evaluation: what a predicate builds is released before its next
// context), every predicate's evaluation, the string values a comparison or function takes with
// the copies pugixml makes as it builds them (the text of many small nodes copies the square of
// its length), every pair of two sets compared, the text a string function makes, the ancestors
// lang() and namespace-uri() walk and the name bytes these and local-name() compare, and the
// document-order comparisons of a node set whose first node is taken or that is sorted are
// charged: none for a set pugixml knows in order (from one context, or a filter's), a pass for
// one in order as built (the attributes of contexts in order, their children where no context
// lies within another, their descendants), and for a set in any order (a union, a step from
// several contexts) the sort at the order that costs it most, n n / 4 + 9 n, each comparison at
// what pugixml's comparison walks where the set's nodes lie.
// An expression that does not parse, or nests deeper than import texts need to, saturates both.
XPathCost xpathEvaluationCost(std::string_view expression, const XPathDocumentSize& document);
