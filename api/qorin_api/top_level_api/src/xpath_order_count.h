#pragma once

// What pugixml spends putting a node set in document order, counted on the document its nodes lie
// in rather than bounded for every order: its pass and its sort (xpath_order_sort.h) run over the
// set's entries as pugixml built them, and each comparison is charged the turns of the loops that
// pugixml's comparison (document_order_comparator, node_is_before) takes for that pair, read off a
// copy of the part of the tree the nodes lie in: along the attributes of one element, up from both
// nodes to where their paths meet, and along the siblings there from both at once. The copy holds
// the nodes, the nodes they lie in, where each stands among its parent's children and how deep, and
// finds where two paths meet through jump pointers, so that a comparison costs the count a few
// steps where pugixml's may walk thousands. The slow comparison is counted for every pair: the
// faster one through the parse buffer, for nodes parsed in place, costs pugixml less and orders
// alike.

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

// What one of pugixml's comparisons costs besides the turns of its walks: two looks for an order
// through the parse buffer (each reads the header of the node's memory page), the attributes'
// checks, the calls; some 30 ns, with a unit of some 2 ns. A turn up the tree or along siblings
// costs a unit; one along the attributes of an element costs more, each through a call of
// pugixml's library.
inline constexpr size_t kOrderComparisonWork = 15;
inline constexpr size_t kAttributeTurnWork = 3;

struct XPathOrderWork {
    // Units of work: of every comparison (kOrderComparisonWork and the turns of its walks) and of
    // the count's own steps; the largest value once it passed the limit, where the count stops.
    size_t work = 0;
    size_t comparisons = 0;
    size_t turns = 0;
    size_t attributeTurns = 0; // ... of them along attributes
    size_t ownWork = 0;
    // The set's entries as pugixml leaves them, by their place in the set as built: in document
    // order. Empty where the count stopped.
    std::vector<uint32_t> order;
};

XPathOrderWork countXPathOrderWork(const pugi::xpath_node_set& nodes, size_t limit);
