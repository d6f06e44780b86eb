#pragma once

// Where a node of an XPath result lies in its document: the place among its parent's children
// of each node on the way from the document down to it, and for an attribute its place among
// its element's attributes. A child process that evaluated a text names the nodes it found by
// their places (xpath_child_evaluation.h), and the process that holds the document finds them
// again by them.

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

struct XPathNodePlace {
    static constexpr int64_t kNoAttribute = -1;

    // The steps from the document down, the first at `steps[0]`.
    const uint32_t* steps = nullptr;
    size_t depth = 0;
    int64_t attribute = kNoAttribute;
};

// The node's place written into `steps`, which holds `capacity` of them; false for a node that
// lies deeper than that, or in no document, and for a null node.
bool writeXPathNodePlace(const pugi::xpath_node& node, uint32_t* steps, size_t capacity, XPathNodePlace& place);

// The node at that place in the document `root` is the document node of; null where there is
// none.
pugi::xpath_node findXPathNodePlace(const pugi::xml_node& root, const XPathNodePlace& place);
