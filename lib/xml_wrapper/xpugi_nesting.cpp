/*
 * Measures element nesting against the client limit: one function looks down from a node, one up
 * to the root, and the last turns the limit into a remaining allowance for the downward count.
 */
#include "xml_wrapper/xpugi_nesting.h"

#include <algorithm>

namespace xpugi {

size_t levelsBelow(const pugi::xml_node& node, size_t stopAbove)
{
    // pugixml's traversal keeps its own position, so no level costs a stack frame.
    struct Deepest : pugi::xml_tree_walker {
        size_t stopAbove;
        size_t levels = 0;
        explicit Deepest(size_t stop) : stopAbove(stop) {}
        bool for_each(pugi::xml_node& child) override
        {
            // A direct child of the start has depth() 0, hence the + 1; text and comments add no
            // level.
            if (child.type() == pugi::node_element)
                levels = std::max(levels, static_cast<size_t>(depth()) + 1);
            return levels <= stopAbove;
        }
    } deepest(stopAbove);
    pugi::xml_node start = node;
    start.traverse(deepest);
    return deepest.levels;
}

size_t levelOf(const pugi::xml_node& node)
{
    size_t level = 0;
    for (pugi::xml_node above = node; above; above = above.parent())
        level += above.type() == pugi::node_element ? 1 : 0;
    return level;
}

bool fitsClientDepth(const pugi::xml_node& content, size_t level)
{
    const size_t own = content.type() == pugi::node_element ? 1 : 0;
    if (level + own > kMaxClientDepth)
        return false;
    // The check above keeps this unsigned subtraction from wrapping. An element at level 255
    // leaves 256 - 255 - 1 = 0, so a single child element makes it too deep.
    const size_t room = kMaxClientDepth - level - own;
    return levelsBelow(content, room) <= room;
}

} // namespace xpugi
