#include "xml_wrapper/xpugi_steered_walker.h"

#include <utility>

namespace xpugi::Traversal::special {

SteeredTreeWalker::SteeredTreeWalker(int mask, Callback enter, Callback leave)
    : mask_(mask), enter_(std::move(enter)), leave_(std::move(leave))
{
}

bool SteeredTreeWalker::begin(pugi::xml_node& node)
{
    return for_each(node);
}

bool SteeredTreeWalker::for_each(pugi::xml_node& node)
{
    if (isInMask(node) && enter_)
        enter_(node);
    return true;
}

bool SteeredTreeWalker::leave(pugi::xml_node& node)
{
    if (isInMask(node) && leave_)
        leave_(node);
    return true;
}

bool SteeredTreeWalker::end(pugi::xml_node&)
{
    return true;
}

bool SteeredTreeWalker::walk(const pugi::xml_node& start)
{
    pugi::xml_node top = start;
    if (!begin(top))
        return false;
    pugi::xml_node handle;
    pugi::xml_node current = top == start ? start.first_child() : pugi::xml_node();
    while (current && current != start) {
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
            while (!current.next_sibling() && current != start && current.parent()) {
                handle = current;
                if (!leave(handle))
                    return false;
                current = current.parent();
            }
            if (current != start)
                current = current.next_sibling();
        }
    }
    return end(top);
}

} // namespace xpugi::Traversal::special
