#pragma once

// The enter-and-leave walk that the ImportFrom resolution steers: an enter callback may
// replace the node it is given, and the walk goes on from the replacement.

#include "xml_wrapper/xpugi_traversal.h"

#include <pugixml.hpp>

namespace xpugi::Traversal::special {

// Unlike traverse() with TreeWalker, the leave step follows pugixml's own walk order: a node
// is left when the walk moves to its next sibling without entering children, or while the
// walk climbs out of a finished subtree; a node that has both children and a next sibling is
// never left, and the start node is entered (begin) but never left.
class SteeredTreeWalker {
public:
    SteeredTreeWalker(int mask, Callback enter, Callback leave);
    virtual ~SteeredTreeWalker() = default;

    // Enter callback for the start node; answers true.
    virtual bool begin(pugi::xml_node& node);
    // Enter callback; the callback may replace the node.
    virtual bool for_each(pugi::xml_node& node);
    // Leave callback; answers true.
    virtual bool leave(pugi::xml_node& node);
    virtual bool end(pugi::xml_node& node);

    bool isInMask(const pugi::xml_node& node) const { return Traversal::isInMask(mask_, node); }

    // Walks below start. Ends when it comes back to start or an enter callback leaves an empty
    // node; false as soon as a step answers false, else the answer of end. When begin replaces
    // the start node itself, nothing below it is walked (the old node may be gone).
    bool walk(const pugi::xml_node& start);

private:
    int mask_;
    Callback enter_;
    Callback leave_;
};

} // namespace xpugi::Traversal::special
