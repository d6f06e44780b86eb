/*
 * Compares two configuration trees leaf by leaf, drops repeated leaves within one tree and writes
 * a text back by path. Comparison and pruning share the same notion of a leaf and of equal leaves,
 * so a change to isLeafNode, getCompareValue or leafNodesEqual affects both. The walks use
 * explicit stacks or parent links instead of recursion.
 */
#include "qorin_api/top_level_api/src/xml_tree_compare.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

std::string joinKey(const std::string& parent, const char* name)
{
    return parent.empty() ? std::string(name) : parent + "/" + name;
}

} // namespace

bool isLeafNode(const pugi::xml_node& node)
{
    // An empty handle counts as a leaf as well. A single CDATA or comment child, or text next to a
    // comment, makes the node a non-leaf.
    const pugi::xml_node first = node.first_child();
    return !first || (first.type() == pugi::node_pcdata && !first.next_sibling());
}

std::string getCompareValue(const pugi::xml_node& node)
{
    std::string value = xpugi::getNodeText(node);
    if (::strcasecmp(node.name(), acqprop::StartCondition) == 0 && ::strcasecmp(value.c_str(), "Auto") == 0)
        return "False";
    return value;
}

bool leafNodesEqual(const pugi::xml_node& a, const pugi::xml_node& b)
{
    if (getCompareValue(a) != getCompareValue(b))
        return false;
    pugi::xml_attribute x = a.first_attribute();
    pugi::xml_attribute y = b.first_attribute();
    for (; x && y; x = x.next_attribute(), y = y.next_attribute())
        if (::strcasecmp(x.value(), y.value()) != 0)
            return false;
    // The loop stops at the shorter list, so both must have run out: two attributes against three
    // are unequal even if the first two agree.
    return !x && !y;
}

void collectLeafDifferences(const pugi::xml_node& a, const pugi::xml_node& b, const std::string& prefix,
                            bool usePrefix, LeafDifferenceMap& differences)
{
    // An explicit stack keeps deep documents off the call stack; pairs are taken in the order
    // a recursive walk would meet them, so a later difference overwrites an earlier one.
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> pending{{a, b}};
    while (!pending.empty()) {
        // Copied rather than bound by reference, since pop_back destroys the entry.
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (!isLeafNode(x) || !isLeafNode(y)) {
            const size_t first = pending.size();
            for (pugi::xml_node xc = x.first_child(), yc = y.first_child(); xc && yc;
                 xc = xc.next_sibling(), yc = yc.next_sibling())
                if (yc.type() == pugi::node_element)
                    pending.emplace_back(xc, yc);
            // The stack is read from its back, so only the pairs just added are turned round:
            // children 1, 2, 3 are stored as 3, 2, 1 and taken as 1, 2, 3, ahead of older entries.
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
            continue;
        }
        if (leafNodesEqual(x, y))
            continue;
        std::string group;
        // For a leaf Mode below AI the key is "AI/Mode" without usePrefix, "Old/AI/Mode" with the
        // prefix "Old", and "Mode/Mode" with an empty prefix.
        if (!usePrefix)
            group = x.parent().name();
        else if (!prefix.empty())
            group = prefix + "/" + x.parent().name();
        else
            group = x.name();
        differences[joinKey(group, x.name())] = LeafDifference{group, x.name(), getCompareValue(x)};
    }
}

void pruneDuplicateLeaves(pugi::xml_node node)
{
    std::map<std::string, pugi::xml_node> seen;
    // Removal waits until the walk is over, because the walk still needs the sibling and parent
    // links of the leaf it stands on.
    std::vector<pugi::xml_node> repeated;
    // Keys of the node being looked at and of its ancestors up to the start node.
    std::vector<std::string> keys{node.name()};
    if (isLeafNode(node))
        return;
    pugi::xml_node current = node.first_child();
    while (current) {
        std::string key = joinKey(keys.back(), current.name());
        if (!isLeafNode(current)) {
            keys.push_back(std::move(key));
            current = current.first_child();
            continue;
        }
        // try_emplace keeps the first leaf of a path, and later ones are compared with that one:
        // values 1, 2, 1 lose the third.
        const auto [at, inserted] = seen.try_emplace(std::move(key), current);
        if (!inserted && leafNodesEqual(at->second, current))
            repeated.push_back(current);
        // Climbing out of finished subtrees drops their keys.
        pugi::xml_node next = current;
        // Each step up to a parent means that parent is finished, so its key is popped and
        // keys.back() again belongs to the parent of the node visited next. The start node's key
        // stays at the bottom.
        while (next != node && !next.next_sibling()) {
            next = next.parent();
            if (next != node)
                keys.pop_back();
        }
        current = next == node ? pugi::xml_node() : next.next_sibling();
    }
    // Repeated nodes are leaves, so none holds another.
    for (const pugi::xml_node& leaf : repeated)
        leaf.parent().remove_child(leaf);
}

bool setNodeTextByPath(pugi::xml_node root, const std::string& path, size_t skip, const std::string& value)
{
    std::vector<std::string> parts;
    for (size_t begin = 0;;) {
        const size_t slash = path.find('/', begin);
        // For the last part slash is npos, and substr cuts the oversized count at the end of the
        // path.
        parts.push_back(path.substr(begin, slash - begin));
        if (slash == std::string::npos)
            break;
        begin = slash + 1;
    }
    if (parts.size() < skip)
        return false;
    pugi::xml_node current = root;
    // With the path "AI/Mode" and a skip of 1 the search starts at Mode. A skip equal to the
    // number of parts runs no search and sets the root's own text.
    for (size_t i = skip; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        pugi::xml_node found;
        for (pugi::xml_node n = current.first_child(); n;
             n = n.first_child() ? n.first_child() : nextAfterSubtree(n, current)) {
            // strcasecmp stops at a NUL, so the length test keeps a part that contains one from
            // matching by its beginning.
            if (std::strlen(n.name()) == part.size() && ::strcasecmp(n.name(), part.c_str()) == 0) {
                found = n;
                break;
            }
        }
        if (!found)
            return false;
        current = found;
    }
    xpugi::setNodeText(current, value);
    return true;
}
