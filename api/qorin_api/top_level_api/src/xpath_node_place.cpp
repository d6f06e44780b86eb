/*
 * Converts a node to a path of zero-based sibling counts and back by walking pugixml's links. Both
 * directions count siblings of every kind, text and comments included, so a path fits only a tree
 * with the same child lists.
 */
#include "qorin_api/top_level_api/src/xpath_node_place.h"

namespace xpath_node_place {

// Walked from the node back: what a parent's walk to it passes.
uint32_t placeAmongSiblings(pugi::xml_node node)
{
    uint32_t before = 0;
    while ((node = node.previous_sibling()))
        ++before;
    return before;
}

} // namespace xpath_node_place

using xpath_node_place::placeAmongSiblings;

bool writeXPathNodePlace(const pugi::xpath_node& found, uint32_t* steps, size_t capacity, XPathNodePlace& place)
{
    // An attribute is located by its element's path plus its own index.
    const pugi::xml_node node = found.attribute() ? found.parent() : found.node();
    if (!node)
        return false;
    place.attribute = XPathNodePlace::kNoAttribute;
    if (found.attribute()) {
        int64_t index = 0;
        for (pugi::xml_attribute at = node.first_attribute(); at != found.attribute(); at = at.next_attribute()) {
            if (!at)
                return false;
            ++index;
        }
        place.attribute = index;
    }
    size_t depth = 0;
    pugi::xml_node top = node;
    for (; top.parent(); top = top.parent())
        ++depth;
    // Checked before anything is written, so the loop below stays within the caller's buffer.
    if (depth > capacity || top.type() != pugi::node_document)
        return false;
    // Filled from the end, as the walk goes upwards: for the root element's third child, steps[1]
    // = 2, then steps[0] = 0 if the root element comes first.
    size_t step = depth;
    for (pugi::xml_node at = node; at.parent(); at = at.parent())
        steps[--step] = placeAmongSiblings(at);
    // Borrowed, not copied: the buffer must outlive the place.
    place.steps = steps;
    place.depth = depth;
    return true;
}

pugi::xpath_node findXPathNodePlace(const pugi::xml_node& root, const XPathNodePlace& place)
{
    pugi::xml_node node = root;
    if (!node || node.type() != pugi::node_document)
        return {};
    for (size_t step = 0; step < place.depth && node; ++step) {
        node = node.first_child();
        for (uint32_t passed = 0; passed < place.steps[step] && node; ++passed)
            node = node.next_sibling();
    }
    // A path that ran out of children gives a null result here, even if an attribute was asked
    // for.
    if (!node || place.attribute == XPathNodePlace::kNoAttribute)
        return pugi::xpath_node(node);
    pugi::xml_attribute attribute = node.first_attribute();
    for (int64_t passed = 0; passed < place.attribute && attribute; ++passed)
        attribute = attribute.next_attribute();
    return attribute ? pugi::xpath_node(attribute, node) : pugi::xpath_node();
}
