/*
 * Walks a tree in a loop whose position the enter callback can change, while leave callbacks only
 * see a copy of it.
 */
#include "xml_wrapper/xpugi_steered_walker.h"

namespace xpugi::Traversal::special {

bool SteeredTreeWalker::walk(pugi::xml_node& start)
{
    pugi::xml_node top = start;
    if (!begin(top))
        return false;
    if (top != start) {
        start = top;
        return end(top);
    }
    pugi::xml_node handle;
    pugi::xml_node current = start.first_child();
    while (current && current != start) {
        // Passed by reference: the children and siblings looked up below are those of whatever
        // node the callback put here.
        if (!for_each(current))
            return false;
        if (!current)
            break;
        if (current.first_child()) {
            current = current.first_child();
        } else if (current.next_sibling()) {
            handle = current;
            if (!leave(handle))
                return false;
            current = current.next_sibling();
        } else {
            // Climbs until an ancestor has a next sibling, leaving each finished node on the way;
            // reaching start ends the walk.
            while (!current.next_sibling() && current != start && current.parent()) {
                handle = current;
                if (!leave(handle))
                    return false;
                current = current.parent();
            }
            // Without this test the walk would run on into the siblings of start.
            if (current != start)
                current = current.next_sibling();
        }
    }
    return end(top);
}

} // namespace xpugi::Traversal::special
