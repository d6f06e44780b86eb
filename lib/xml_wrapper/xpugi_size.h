#pragma once

// How much of a document's memory a subtree takes, in the measure its bounds are given in.

#include <cstddef>

#include <pugixml.hpp>

namespace xpugi {

// The nodes of a subtree, its root included, their attributes, and the bytes of the names and
// values of both.
struct SubtreeSize {
    size_t nodes = 0;
    size_t attributes = 0;
    size_t bytes = 0;
};

// Measured without recursion.
SubtreeSize measureSubtree(const pugi::xml_node& top);

} // namespace xpugi
