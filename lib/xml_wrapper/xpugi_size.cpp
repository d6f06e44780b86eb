/*
 * Totals a subtree's nodes, attributes and text bytes by adding its root and then each node the
 * traversal visits to one running sum.
 */
#include "xml_wrapper/xpugi_size.h"

#include <cstring>

namespace xpugi {

namespace {

void addNode(SubtreeSize& size, const pugi::xml_node& node)
{
    ++size.nodes;
    // Terminators are not counted: <a b="c">hi</a> gives 2 nodes, 1 attribute and 1 + 2 + 1 + 1 =
    // 5 bytes.
    size.bytes += std::strlen(node.name()) + std::strlen(node.value());
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        ++size.attributes;
        size.bytes += std::strlen(attribute.name()) + std::strlen(attribute.value());
    }
}

} // namespace

SubtreeSize measureSubtree(const pugi::xml_node& top)
{
    // pugixml's traversal keeps its own position, so no level costs a stack frame.
    struct Measure : pugi::xml_tree_walker {
        SubtreeSize size;
        bool for_each(pugi::xml_node& node) override
        {
            addNode(size, node);
            return true;
        }
    } measure;
    if (!top)
        return measure.size;
    // pugixml's traverse hands for_each the descendants only, so the root is added here.
    addNode(measure.size, top);
    pugi::xml_node start = top;
    start.traverse(measure);
    return measure.size;
}

} // namespace xpugi
