/*
 * Settles how one text of a request is taken from the answers before it: an earlier answer stands
 * in for it, it is evaluated from a node, or it has no context.
 */
#include "qorin_api/top_level_api/src/xpath_texts.h"

XPathTextStart startOf(std::span<const XPathText> texts, std::span<const XPathAnswer> answers, size_t index)
{
    const XPathText& text = texts[index];
    const auto firstNodeOf = [&answers](int earlier) {
        const XPathAnswer& answer = answers[static_cast<size_t>(earlier)];
        // pugixml's node() is null for an attribute, so a set whose first entry is an attribute
        // counts here as giving no node.
        return answer.end == XPathEnd::answered ? answer.value.first.node() : pugi::xml_node();
    };
    if (text.standsInFor >= 0) {
        if (answers[static_cast<size_t>(text.standsInFor)].end != XPathEnd::answered)
            return {XPathTextStart::Kind::noContext, {}};
        if (firstNodeOf(text.standsInFor))
            return {XPathTextStart::Kind::standsIn, {}};
    }
    if (text.contextOf < 0)
        return {XPathTextStart::Kind::evaluated, text.context};
    const pugi::xml_node context = firstNodeOf(text.contextOf);
    return {context ? XPathTextStart::Kind::evaluated : XPathTextStart::Kind::noContext, context};
}
