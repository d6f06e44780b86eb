#include "xml_wrapper/xpugi_traversal.h"

#include "xml_wrapper/xpugi.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace xpugi {

namespace Traversal {

bool isInMask(int mask, const pugi::xml_node& node)
{
    const int kind = node.type();
    return kind > 0 && (mask & (1 << (kind - 1))) != 0;
}

TreeWalker::TreeWalker(int mask, Callback callback) : mask_(mask), callback_(std::move(callback)) {}

bool TreeWalker::for_each(pugi::xml_node& node)
{
    if (isInMask(node) && callback_)
        callback_(node);
    return true;
}

FilterTreeWalker::FilterTreeWalker(int mask, NodeFilter* filter, Callback callback)
    : TreeWalker(mask, std::move(callback)), filter_(filter)
{
}

bool FilterTreeWalker::for_each(pugi::xml_node& node)
{
    if (!isInMask(node))
        return true;
    const int verdict = filter_ != nullptr ? filter_->acceptNode(node) : NodeFilter::Accept;
    if (verdict == NodeFilter::Accept) {
        if (callback_)
            callback_(node);
        return true;
    }
    return verdict == NodeFilter::Skip;
}

namespace special {

bool XmlTreeWalker::begin(pugi::xml_node&)
{
    return true;
}

bool XmlTreeWalker::leave(pugi::xml_node&)
{
    return true;
}

bool XmlTreeWalker::end(pugi::xml_node&)
{
    return true;
}

TreeWalker::TreeWalker(int mask, Callback enter, Callback leave)
    : mask_(mask), enter_(std::move(enter)), leave_(std::move(leave))
{
}

bool TreeWalker::begin(pugi::xml_node& node)
{
    return for_each(node);
}

bool TreeWalker::for_each(pugi::xml_node& node)
{
    if (isInMask(node) && enter_)
        enter_(node);
    return true;
}

bool TreeWalker::leave(pugi::xml_node& node)
{
    if (isInMask(node) && leave_)
        leave_(node);
    return true;
}

bool TreeWalker::end(pugi::xml_node&)
{
    return true;
}

bool traverse(const pugi::xml_node& start, XmlTreeWalker& walker)
{
    walker.depth_ = -1;
    pugi::xml_node handle = start;
    if (!walker.begin(handle))
        return false;
    pugi::xml_node current = start.first_child();
    if (current)
        walker.depth_ = 0;
    while (current) {
        handle = current;
        if (!walker.for_each(handle))
            return false;
        // Each step is asked once: every one is a call into pugixml.
        if (const pugi::xml_node child = current.first_child()) {
            ++walker.depth_;
            current = child;
            continue;
        }
        // The current subtree is finished: leave it and every ancestor it completes.
        for (;;) {
            handle = current;
            if (!walker.leave(handle))
                return false;
            if (const pugi::xml_node next = current.next_sibling()) {
                current = next;
                break;
            }
            const pugi::xml_node parent = current.parent();
            if (parent == start) {
                current = pugi::xml_node();
                break;
            }
            --walker.depth_;
            current = parent;
        }
    }
    handle = start;
    return walker.end(handle);
}

} // namespace special
} // namespace Traversal

namespace {

size_t attributeCount(const pugi::xml_node& node)
{
    size_t count = 0;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        ++count;
    return count;
}

} // namespace

bool compare(const pugi::xml_node& a, const pugi::xml_node& b, Reporter reporter, bool stopAtFirst)
{
    bool equal = true;
    // Records a difference; true when the comparison must end here. Messages are only built
    // for a reporter that is set.
    auto differs = [&](auto&& message) {
        equal = false;
        if (reporter)
            reporter(message());
        return stopAtFirst;
    };

    // Pairs still to compare, the next one on top: an explicit stack keeps deep trees off the
    // call stack while reporting in the same order as a recursive walk.
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> pending{{a, b}};
    while (!pending.empty()) {
        // Named copies, not a structured binding: the messages' lambdas capture them, which
        // clang 14 (the fuzz build) refuses for bindings.
        const pugi::xml_node x = pending.back().first;
        const pugi::xml_node y = pending.back().second;
        pending.pop_back();
        if (x == y)
            continue;
        if (std::strcmp(x.name(), y.name()) != 0 &&
            differs([&] { return std::string("Element names differ: ") + x.name() + " != " + y.name(); }))
            return false;
        if (std::strcmp(x.value(), y.value()) != 0 &&
            differs([&] { return std::string("Element values differ: ") + x.value() + " != " + y.value(); }))
            return false;
        if (attributeCount(x) != attributeCount(y)) {
            if (differs([&] { return std::string("# attributes differs for element ") + x.name(); }))
                return false;
        } else {
            for (pugi::xml_attribute attribute = x.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                const pugi::xml_attribute other = y.attribute(attribute.name());
                if (!other) {
                    if (differs([&] {
                            return std::string("Attributes differ: ") + attribute.name() +
                                   " not found in element " + y.name();
                        }))
                        return false;
                } else if (std::strcmp(attribute.value(), other.value()) != 0 && differs([&] {
                               return std::string("Values differ for attribute ") + attribute.name() + ": " +
                                      attribute.value() + " != " + other.value();
                           })) {
                    return false;
                }
            }
        }
        if (childCount(x) != childCount(y) &&
            differs([&] { return std::string("# children differs for element ") + x.name(); }))
            return false;
        // Children pair by position; a surplus child of x meets a null node, which names it.
        const size_t firstChild = pending.size();
        pugi::xml_node yc = y.first_child();
        for (pugi::xml_node xc = x.first_child(); xc; xc = xc.next_sibling()) {
            pending.emplace_back(xc, yc);
            yc = yc.next_sibling();
        }
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
    }
    return equal;
}

} // namespace xpugi
