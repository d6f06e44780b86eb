#pragma once

// XPath texts that clients send (the targets and items of the XML parameter calls, the TEDS
// chain selectors) run under the API mutex: one is evaluated only when the bound of its work
// and memory in the document it runs in (xpathEvaluationCost) stays within what one request
// may cost, so that a text whose work multiplies is refused instead of stopping the node. What
// pugixml does for a text is at most a constant times that bound, since the bound charges each
// turn of every loop pugixml runs for it, the copies of the string values it builds included.
// Where the bound's charge passes the budget, the sorts of sets that do not depend on the context
// are counted on the document at hand (xpath_sort_probe.h), the sets evaluated ahead.

#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A unit of the charge costs pugixml up to some 2.5 ns (a walk through a board's document for
// each of its elements, the predicates of many keys that each walk many parts, the sort of a
// union at its worst order, a sort counted on the document): what the bound admits costs the node
// no more than 0.2 s and so keeps room under 0.3 s for a loaded machine (the XPath benchmark
// measures each class of texts at the largest tree the bound admits, and the largest unions it
// admits with their sorts counted, at the order that costs the sort most), and the texts users
// ask of a board's documents are admitted.
inline constexpr size_t kMaxClientXPathWork = 80'000'000;

// The charge of the text's work and memory in the context's document (xpathEvaluationCost); where
// the work passes `budget`, with the sorts of the sets the text's filters order that do not depend
// on the evaluation's context counted on the document (probedXPathWork), which evaluates those
// sets; past the budget once a count passes it.
XPathCost clientXPathCost(std::string_view expression, const pugi::xml_node& context, size_t budget);

bool isAffordableClientXPath(std::string_view expression, const pugi::xml_node& context);

// The query compiled, once its cost in the context's document is affordable: 0,
// ERROR_XML_XPATH_COMPILATION_ERROR for a text the compiler refuses, ERR_PARAM_INVALID for
// one too costly.
int32_t compileClientXPath(const std::string& expression, const pugi::xml_node& context,
                           std::optional<pugi::xpath_query>& query);

// The first node of a set in document order, found in one walk of the document: pugixml's
// comparisons walk the siblings between each pair and the ancestors of both.
pugi::xpath_node firstInDocumentOrder(const pugi::xpath_node_set& nodes);
