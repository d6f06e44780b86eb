#pragma once

// The bound charges the sort of a set that a filter orders at the order that costs pugixml's
// quicksort most, since a union's text and its predicates choose that order; on a board's own
// documents the order is the document's, and the charge of a short union or of the nodes before
// a name alone passes the budget. Where a text's charge passes the budget, the sets it sorts that
// do not depend on the evaluation's context (a filter's primary expression "(...)" evaluated once
// from the text's own context node, as in "(X)[1]", or one whose paths all start at the root) are
// evaluated ahead with pugixml, and the sort of each is counted on the document at hand
// (countXPathOrderWork): the charge is then the static one with those sorts' charges replaced by
// the work of the evaluations ahead and by the counts, which stop where the budget is passed.
// A set is probed only where pugixml's evaluation gives it as the evaluation ahead does: a filter
// whose first predicate is "[1]" has pugixml evaluate its set for its first node, which changes
// what a step along a forward axis gives, so such a set is probed only where each of its branches
// ends in a step that gives the same either way.

#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include <pugixml.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

// The charge of the text evaluated from `context`: `cost.work` (the static charge, with the sorts
// it charged) where that is within the budget or no sort of it can be counted; else that charge
// with the sorts counted, above the budget once a count passes it.
size_t probedXPathWork(std::string_view expression, const pugi::xml_node& context, const XPathCost& cost,
                       const std::vector<XPathSortSite>& sorts, size_t budget);
