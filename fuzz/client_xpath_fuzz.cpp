// Client XPath texts against the forms this process evaluates itself: a text the form test
// admits (xpath_linear_form.h) is compiled by pugixml and evaluated here, and the work pugixml
// then does, its processor time and the memory it holds, stays within a small multiple of the
// document's nodes and bytes: its passes over them. A form whose work multiplies fails here. The
// first node in document order is the one pugixml's sort puts first, and a child process that
// compiles and evaluates the text as it was asked answers what this process does for it (a
// text asked in another form too), the first node named by its place.
//
// Input: "<children> <depth> <comb> <from> <texts>\n<expression>\0<document>" (numbers left
// out are 0). The document ("<R/>" without one) gets that many empty children, a chain of
// elements that deep, a comb of that many levels ("<c><l/><c><l/>...<z/>") and that many text
// nodes of 1,100 bytes between empty elements below its element, so that small inputs reach
// the large documents where work that multiplies shows (pugixml copies a string value of many
// text nodes as it builds it, the square of its length). The text is evaluated from the
// element, or with a non-zero <from> from the last node in document order: the bottom of the
// comb or the chain, where walks that climb the tree cost the most.

#include "fuzz_target.h"
#include "work_meter.h"

#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/src/xpath_child_evaluation.h"
#include "qorin_api/top_level_api/src/xpath_linear_form.h"
#include "xml_wrapper/xpugi_size.h"

#include <pugixml.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

namespace fuzz_client_xpath {

constexpr size_t kMaxChildren = 50'000;
constexpr size_t kMaxDepth = 5'000;
constexpr size_t kMaxCombLevels = 50'000;
constexpr size_t kMaxTexts = 1'000;
constexpr size_t kTextBytes = 1'100;
// Far more than an evaluation of a linear form takes.
constexpr std::chrono::seconds kChildCpu {5};
// A linear form visits each node and attribute once a step, and walks the text bytes once a
// compared predicate: a unit of that work costs pugixml well within this time (a few ns on the
// node, a miss of every cache at most); the floor keeps the check clear of the timer's noise.
// It holds a step's node set and the one it builds, some 48 bytes an entry grown by half, and
// the sorted copy that finds the first node, beyond a few blocks of its allocator.
constexpr int64_t kNanosecondsPerUnit = 100;
constexpr int64_t kTimeFloor = 50'000'000;
constexpr int64_t kBytesPerNode = 256;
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

bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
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

    const std::optional<XPathLinearForm> form = linearXPathForm(expression);
    if (!form || !linearOnDocument(*form, context))
        return 0;
    // The forms, and what this process evaluates for them, are XPath's own.
    std::optional<pugi::xpath_query> query;
    try {
        query.emplace(textEvaluatedHere(*form, expression).c_str());
    } catch (const pugi::xpath_exception&) {
        FUZZ_CHECK(false);
    }
    const xpugi::SubtreeSize measured = xpugi::measureSubtree(document);
    const auto nodes = static_cast<int64_t>(measured.nodes + measured.attributes);
    const auto work = static_cast<int64_t>(form->passes + 2) * nodes +
                      static_cast<int64_t>(form->valuedElements.size() + 1) * static_cast<int64_t>(measured.bytes);
    XPathEvaluated answer;
    fuzz::WorkMeter meter;
    evaluateXPathHere(*query, context, answer, form->setOrder);
    const fuzz::WorkDone done = meter.stop();
    FUZZ_CHECK(done.peakBytes <= kBytesPerNode * nodes + kBytesSlack);
    FUZZ_CHECK(done.nanoseconds <= kTimeFloor + work * kNanosecondsPerUnit);
    if (answer.type == pugi::xpath_type_node_set && answer.count <= kMaxSortedEntries) {
        pugi::xpath_node_set sorted = query->evaluate_node_set(context);
        sorted.sort();
        FUZZ_CHECK(answer.first == (sorted.empty() ? pugi::xpath_node() : sorted[0]));
    }
    const XPathText asked(expression, context);
    XPathAnswer inChild;
    evaluateXPathTextsInChild({&asked, 1}, 0, {&inChild, 1}, kChildCpu);
    FUZZ_CHECK(inChild.end == XPathEnd::answered);
    const XPathEvaluated& child = inChild.value;
    FUZZ_CHECK(child.type == answer.type);
    FUZZ_CHECK(child.count == answer.count);
    FUZZ_CHECK(child.first == answer.first);
    FUZZ_CHECK(child.text == answer.text);
    FUZZ_CHECK(sameNumber(child.number, answer.number));
    FUZZ_CHECK(child.boolean == answer.boolean);
    return 0;
}
