#pragma once

// XPath texts that clients send (the items of the XML parameter calls, the TEDS chain
// selectors) run under the API mutex: one is evaluated only when the bound of its work in the
// document it runs in (xpathEvaluationCost: nodes visited and text walked) stays within what
// one request may cost, so that a text whose work multiplies with every nested predicate is
// refused instead of stopping the node.

#include <cstddef>
#include <string_view>

namespace pugi {
class xml_node;
}

// As much as one resolve of imports may walk in all, well under a second of evaluation.
inline constexpr size_t kMaxClientXPathVisits = 20'000'000;

bool isAffordableClientXPath(std::string_view expression, const pugi::xml_node& context);
