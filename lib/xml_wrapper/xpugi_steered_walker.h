#pragma once

// The enter-and-leave walk that the ImportFrom resolution steers: an enter callback may
// replace the node it is given, and the walk goes on from the replacement.

#include "xml_wrapper/xpugi_traversal.h"

#include <pugixml.hpp>

namespace xpugi::Traversal::special {

// The steps and callbacks of TreeWalker, walked in pugixml's own order with leave steps added:
// a node is left when the walk moves to its next sibling without entering children, or while
// the walk climbs out of a finished subtree. So a node that has both children and a next
// sibling is never left, and the start node is entered (begin) but never left. The depth
// counter is not kept.
class SteeredTreeWalker : public TreeWalker {
public:
    using TreeWalker::TreeWalker;

    // Ends when the walk comes back to start or an enter callback leaves an empty node; false
    // as soon as a step answers false, else the answer of end. When begin replaces the start
    // node itself, nothing below it is walked (the old node may be gone) and start takes the
    // replacement.
    bool walk(pugi::xml_node& start);
    bool walk(const pugi::xml_node& start)
    {
        pugi::xml_node node = start;
        return walk(node);
    }
};

} // namespace xpugi::Traversal::special
