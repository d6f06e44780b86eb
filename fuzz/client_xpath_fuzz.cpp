// Client XPath texts against the bound of their work: a text whose charge is affordable is
// evaluated, and the work pugixml then does, its processor time and the memory it holds,
// stays within what it was charged (the sorts the bound counts on the document where its charge
// passes the budget among it). A budget that counts something cheaper than the work fails here.
// The first node in document order is the one pugixml's sort puts first.
//
// Input: "<children> <depth> <comb> <from> <texts>\n<expression>\0<document>" (numbers left
// out are 0). The document ("<R/>" without one) gets that many empty children, a chain of
// elements that deep, a comb of that many levels ("<c><l/><c><l/>...<z/>") and that many text
// nodes of 1,100 bytes between empty elements below its element, so that small inputs reach
// the large documents where uncharged work shows (pugixml copies a string value of many text
// nodes as it builds it, the square of its length). The text is evaluated from the element, or
// with a non-zero <from> from the last node in document order: the bottom of the comb or the
// chain, where walks that climb the tree cost the most.

#include "fuzz_target.h"
#include "work_meter.h"

#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include <pugixml.hpp>

#include <charconv>
#include <optional>
#include <string>

namespace fuzz_client_xpath {

constexpr size_t kMaxChildren = 50'000;
constexpr size_t kMaxDepth = 5'000;
constexpr size_t kMaxCombLevels = 50'000;
constexpr size_t kMaxTexts = 1'000;
constexpr size_t kTextBytes = 1'100;
// Far below the library's budgets, so that runs stay fast.
constexpr size_t kWorkBudget = 2'000'000;
constexpr size_t kBytesBudget = 16U << 20U;
// pugixml does a unit of charged work well within this time (a few ns on the node); the
// floor keeps the check clear of the timer's noise. Beyond what it is charged it holds no
// more than a few blocks of its allocator.
constexpr int64_t kNanosecondsPerUnit = 100;
constexpr int64_t kTimeFloor = 50'000'000;
constexpr int64_t kBytesSlack = 64 << 10;
// The sorted copy that checks the first node stays cheap.
constexpr size_t kMaxSortedEntries = 1000;

size_t leadingNumber(std::string_view& text, size_t most)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return error == std::errc() ? std::min(value, most) : 0;
}

void grow(pugi::xml_node element, size_t children, size_t depth, size_t combLevels, size_t texts)
{
    for (size_t i = 0; i < children; ++i)
        element.append_child("p");
    const std::string text(texts > 0 ? kTextBytes : 0, 't');
    for (size_t i = 0; i < texts; ++i) {
        element.append_child(pugi::node_pcdata).set_value(text.c_str());
        element.append_child("b");
    }
    pugi::xml_node at = element;
    for (size_t i = 0; i < depth; ++i)
        at = at.append_child("c");
    at = element;
    for (size_t i = 0; i < combLevels; ++i) {
        at = at.append_child("c");
        at.append_child("l");
    }
    if (combLevels > 0)
        at.append_child("z");
}

pugi::xml_node lastNode(pugi::xml_node node)
{
    while (node.last_child())
        node = node.last_child();
    return node;
}

// The node set, when the query answers one.
pugi::xpath_node_set evaluate(const pugi::xpath_query& query, const pugi::xml_node& context, pugi::xpath_node& first)
{
    switch (query.return_type()) {
    case pugi::xpath_type_node_set: {
        pugi::xpath_node_set nodes = query.evaluate_node_set(context);
        first = firstInDocumentOrder(nodes);
        return nodes;
    }
    case pugi::xpath_type_string:
        query.evaluate_string(context);
        break;
    case pugi::xpath_type_number:
        query.evaluate_number(context);
        break;
    default:
        query.evaluate_boolean(context);
        break;
    }
    return {};
}

} // namespace fuzz_client_xpath

QN_FUZZ_TARGET(client_xpath)
{
    using namespace fuzz_client_xpath;
    std::string_view rest = fuzz::textOf(data, size);
    const size_t lineEnd = rest.find('\n');
    if (lineEnd == std::string_view::npos)
        return 0;
    std::string_view shape = rest.substr(0, lineEnd);
    const size_t children = leadingNumber(shape, kMaxChildren);
    const size_t depth = leadingNumber(shape, kMaxDepth);
    const size_t combLevels = leadingNumber(shape, kMaxCombLevels);
    const bool fromLast = leadingNumber(shape, 1) != 0;
    const size_t texts = leadingNumber(shape, kMaxTexts);
    rest.remove_prefix(lineEnd + 1);
    const size_t expressionEnd = std::min(rest.find('\0'), rest.size());
    const std::string expression(rest.substr(0, expressionEnd));
    const std::string text(expressionEnd < rest.size() ? rest.substr(expressionEnd + 1) : std::string_view("<R/>"));

    pugi::xml_document document;
    if (!document.load_string(text.c_str()) || !document.document_element())
        return 0;
    grow(document.document_element(), children, depth, combLevels, texts);
    const pugi::xml_node context = fromLast ? lastNode(document.document_element()) : document.document_element();

    std::optional<pugi::xpath_query> query;
    try {
        query.emplace(expression.c_str());
    } catch (const pugi::xpath_exception&) {
        return 0;
    }
    const XPathCost cost = clientXPathCost(expression, context, kWorkBudget);
    if (cost.work > kWorkBudget || cost.bytes > kBytesBudget)
        return 0;
    pugi::xpath_node first;
    fuzz::WorkMeter meter;
    const pugi::xpath_node_set nodes = evaluate(*query, context, first);
    const fuzz::WorkDone done = meter.stop();
    FUZZ_CHECK(done.peakBytes <= static_cast<int64_t>(cost.bytes) + kBytesSlack);
    FUZZ_CHECK(done.nanoseconds <= kTimeFloor + static_cast<int64_t>(cost.work) * kNanosecondsPerUnit);
    if (nodes.size() <= kMaxSortedEntries) {
        pugi::xpath_node_set sorted = nodes;
        sorted.sort();
        FUZZ_CHECK(first == (sorted.empty() ? pugi::xpath_node() : sorted[0]));
    }
    return 0;
}
