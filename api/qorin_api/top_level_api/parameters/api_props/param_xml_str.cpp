#include "qorin_api/top_level_api/parameters/api_props/param_xml_str.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/parameters/api_props/eeprom_document_gate.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_document_growth.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_target_root.h"
#include "qorin_api/top_level_api/parameters/param_text/setter_value_check.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/client_xpath.h"
#include "qorin_api/top_level_api/src/xpath_document_nodes.h"
#include "uni/gcc12_false_positive.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"
#include "xml_wrapper/xpugi_size.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <string_view>

namespace {

void logFailure(int32_t result)
{
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
}

// A query of a document or a node that is not there (the connector EEPROM document of a board
// without connector board, an element a document does not hold) is answered with
// ERR_TARGET_UNKNOWN: the caller learns it from the answer, and it is no error of the library.
void logOutcome(int32_t result, bool notFoundIsAnAnswer)
{
    if (notFoundIsAnAnswer && result == ERR_TARGET_UNKNOWN)
        QORIN_LOG_DEBUG("{}", LookupErrorConstantText(result));
    else
        logFailure(result);
}

// The target text taken apart; a text that names no document is the caller's error.
int32_t parseTarget(const std::string& target, ParsedTarget& parsedTarget)
{
    const int32_t result =
        ParseXmlTargetString(target.c_str(), &parsedTarget.board, &parsedTarget.item, &parsedTarget.remaining);
    if (result != 0)
        logFailure(result);
    return result;
}

// The node a target names, with the document it lies in and where that document lies; for a
// document changed aside, the board's document beside the copy.
struct TargetNode {
    DocumentPlace place;
    std::shared_ptr<pugi::xml_document> document;
    std::shared_ptr<const pugi::xml_document> held;
    pugi::xml_node node;
};

// The document the target names, and its root as the target's node. A board's EEPROM document is
// read and changed as the EEPROM document gate shows it, and changed aside (`aside`): the node
// lies in a copy, which the gate takes or refuses whole.
int32_t findTargetDocument(const ParsedTarget& parsedTarget, bool notFoundIsAnAnswer, bool aside, TargetNode& target)
{
    target.place = {parsedTarget.item.nType, parsedTarget.board.nNo, parsedTarget.item.nNo};
    const int32_t result =
        GetXmlTargetDocument(target.document, target.place.number, target.place.index, target.place.type);
    if (result != 0) {
        logOutcome(result, notFoundIsAnAnswer);
        return result;
    }
    if (isEepromDocumentType(target.place.type)) {
        std::shared_ptr<pugi::xml_document> shown = eepromDocumentGate().shownDocument(target.place);
        if (aside) {
            target.held = target.document;
            target.document = shown ? std::move(shown) : xpugi::cloneDocument(*target.document);
        } else if (shown) {
            target.document = std::move(shown);
        }
    }
    target.node = target.document->document_element();
    return 0;
}

// The client's texts of one call, evaluated together: the target's sub-path below the document's
// root, where it selects no node the sub-path without its trailing digits ("TRIG0" finds "TRIG"
// when there is no "TRIG0"), and the item from the node they select. 0 with the target's node
// and the item's answer; else the first text's failure, or ERR_TARGET_UNKNOWN where the sub-path
// selects no node.
int32_t evaluateTargetTexts(const std::string& subPath, const std::string& item, XPathWanted itemWanted,
                            ClientXPathLimit& limit, TargetNode& target, XPathAnswer& itemAnswer)
{
    const pugi::xml_node root = target.node;
    const std::shared_ptr<const void> document = target.document;
    std::array<XPathText, 3> texts;
    size_t count = 0;
    int nodeFrom = -1;
    std::string retry;
    if (!subPath.empty()) {
        texts[count++] = XPathText(subPath, root, XPathWanted::nodeSet, document);
        nodeFrom = 0;
        const size_t digits = subPath.find_last_not_of("0123456789");
        if (digits != std::string::npos && digits + 1 < subPath.size()) {
            retry = subPath.substr(0, digits + 1);
            texts[count++] = XPathText(retry, root, XPathWanted::nodeSet, document).standingInFor(0);
            nodeFrom = 1;
        }
    }
    texts[count++] = XPathText(item, root, itemWanted, document).fromFirstNodeOf(nodeFrom);
    std::array<XPathAnswer, 3> answers;
    evaluateClientXPathTexts({texts.data(), count}, limit, {answers.data(), count});
    for (int index = 0; index <= nodeFrom; ++index)
        if (const int32_t result = clientXPathResult(answers[static_cast<size_t>(index)]); result != 0) {
            logFailure(result);
            return result;
        }
    if (nodeFrom >= 0) {
        target.node = answers[static_cast<size_t>(nodeFrom)].value.first.node();
        if (!target.node)
            return ERR_TARGET_UNKNOWN;
    }
    itemAnswer = std::move(answers[count - 1]);
    return clientXPathResult(itemAnswer);
}

// A name an element can carry; anything else would not print as XML.
bool isElementName(const std::string& text)
{
    const auto nameStart = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    const auto nameChar = [&](char c) {
        return nameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
    };
    return !text.empty() && nameStart(text.front()) && std::all_of(text.begin(), text.end(), nameChar);
}

int32_t answerNodeSet(const XPathEvaluated& nodes, std::string& answer)
{
    if (nodes.count == 0)
        return ERR_TARGET_UNKNOWN;
    const pugi::xpath_node& first = nodes.first;
    if (first.attribute()) {
        answer = xpugi::getAttributeText(first.attribute());
        return 0;
    }
    const pugi::xml_node node = first.node();
    const bool textNode = node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
    const pugi::xml_node only = node.first_child();
    const bool singleText = only && !only.next_sibling() &&
                            (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata);
    if (textNode || singleText)
        answer = xpugi::getNodeText(textNode ? node : only);
    else if (node.type() == pugi::node_element && !only)
        answer.clear();
    else
        xpugi::printForOneLineInto(answer, node);
    return nodes.count == 1 ? 0 : WARNING_XML_XPATH_MULTIPLE_RESULT_NODES;
}

int32_t answerOf(XPathEvaluated& evaluated, std::string& answer)
{
    switch (evaluated.type) {
    case pugi::xpath_type_string:
        answer = std::move(evaluated.text);
        return 0;
    case pugi::xpath_type_boolean:
        QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal assigned cannot overlap the string
        answer = evaluated.boolean ? "1" : "0";
        QN_GCC12_FALSE_POSITIVE_END
        return 0;
    case pugi::xpath_type_number: {
        char text[512];
        std::snprintf(text, sizeof text, "%lf", evaluated.number);
        answer = text;
        return 0;
    }
    case pugi::xpath_type_node_set:
        return answerNodeSet(evaluated, answer);
    default:
        return 0;
    }
}

// The bytes of a value as the writers take it: up to its first NUL byte.
size_t valueLength(const std::string& value)
{
    return std::strlen(value.c_str());
}

// The text as a reader of the printed document gets it back, so that what is saved is what the
// document holds: XML reads every line end (CR LF, or CR alone) as one line feed.
std::string lineEndsAsRead(const std::string& value)
{
    std::string text;
    for (const char* c = value.c_str(); *c != '\0'; ++c) {
        if (*c != '\r')
            text += *c;
        else if (c[1] != '\n')
            text += '\n';
    }
    return text;
}

// A text of XML's blanks alone, which a reader drops from an element's content: such a value
// leaves no text, as the getter, trimming, answers it anyway.
bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\n") == std::string::npos;
}

// What a text in place of the node's content takes out of the document.
xpugi::SubtreeSize contentOf(const pugi::xml_node& node)
{
    if (node.type() != pugi::node_element)
        return {0, 0, std::strlen(node.value())};
    xpugi::SubtreeSize content;
    for (const pugi::xml_node child : node.children()) {
        const xpugi::SubtreeSize size = xpugi::measureSubtree(child);
        content.nodes += size.nodes;
        content.attributes += size.attributes;
        content.bytes += size.bytes;
    }
    return content;
}

// A change that would nest the document deeper than a client's document may be, or grow it
// or the node's documents together past their bounds, is refused before anything changes.
int32_t refusal(const TargetNode& target, bool fitsDepth, const XmlDocumentChange& change)
{
    if (!fitsDepth) {
        QORIN_LOG_ERROR("The value would nest the document deeper than {} levels", xpugi::kMaxClientDepth);
        return ERR_PARAM_INVALID;
    }
    // A change made aside is measured against the document the place holds.
    switch (admitXmlDocumentChange(target.place, target.held ? target.held : target.document, change)) {
    case XmlGrowthRefusal::PastDocumentBounds:
        QORIN_LOG_ERROR("The value would grow the document past {} nodes or {} bytes", kMaxXmlDocumentNodes,
                        kMaxXmlDocumentBytes);
        return ERR_PARAM_INVALID;
    case XmlGrowthRefusal::PastNodeBounds:
        QORIN_LOG_ERROR("The value would grow what clients added to the node's documents past {} nodes or {} bytes",
                        kMaxClientAddedNodes, kMaxClientAddedBytes);
        return ERR_PARAM_INVALID;
    case XmlGrowthRefusal::None:
        break;
    }
    return 0;
}

int32_t setAttribute(const TargetNode& target, const pugi::xpath_node& selected, const std::string& Var)
{
    const XmlDocumentChange change {{0, 0, valueLength(Var)}, {0, 0, std::strlen(selected.attribute().value())}};
    if (const int32_t refused = refusal(target, true, change); refused != 0)
        return refused;
    xpugi::setAttributeValue(selected.attribute(), Var);
    return 0;
}

// The declaration the element makes itself of its name's prefix (of the default namespace, for
// a name without one); null when the name takes its namespace from above.
pugi::xml_attribute ownNameDeclaration(const pugi::xml_node& element)
{
    const std::string_view name = element.name();
    const size_t colon = name.find(':');
    const std::string declared =
        colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
    return element.attribute(declared.c_str());
}

// The fragment's first node, given the element's name, replaces the element (or, when it is
// null, a new child of the target's node named by the item).
int32_t setFragment(const TargetNode& target, pugi::xml_node element, const std::string& Item,
                    pugi::xml_node replacement)
{
    const bool created = !element;
    pugi::xml_node parent = created ? target.node : element.parent();
    // With the name goes the declaration the element made for it, so that the name keeps its
    // namespace; a fragment that declares the prefix itself gives the name its own. The
    // fragment's prefixed names are declared in it, so only its names without a prefix may take
    // the namespace carried over, as its content would take one declared above the element.
    if (const pugi::xml_attribute declaration = created ? pugi::xml_attribute() : ownNameDeclaration(element);
        declaration && replacement.type() == pugi::node_element && !replacement.attribute(declaration.name()))
        replacement.prepend_copy(declaration);
    const XmlDocumentChange change {xpugi::measureSubtree(replacement),
                                    created ? xpugi::SubtreeSize {} : xpugi::measureSubtree(element)};
    if (const int32_t refused = refusal(target, xpugi::fitsClientDepth(replacement, xpugi::levelOf(parent)), change);
        refused != 0)
        return refused;
    if (created)
        element = parent.append_child(Item.c_str());
    if (replacement.type() == pugi::node_element)
        replacement.set_name(element.name());
    xpugi::replaceChild(parent, replacement, element);
    return 0;
}

// The element (or, when it is null, a new child of the target's node named by the item) gets
// the text as its content, a text node as its value; an empty value leaves them as they are.
// Blanks alone, which a reader drops, leave an element empty and take a text node out.
int32_t setText(const TargetNode& target, pugi::xml_node element, const std::string& Item, const std::string& Var)
{
    const bool created = !element;
    if (!created && valueLength(Var) == 0)
        return 0;
    const std::string text = lineEndsAsRead(Var);
    const pugi::xml_node_type kind = element.type();
    const bool blank = (created || kind == pugi::node_element || kind == pugi::node_pcdata) && isBlank(text);
    XmlDocumentChange change;
    if (created)
        change.added = {blank ? 1U : 2U, 0, Item.size() + (blank ? 0 : text.size())};
    else if (blank)
        change.removed = kind == pugi::node_element ? contentOf(element) : xpugi::measureSubtree(element);
    else // an element's content gives way to the text, a text node's value does
        change = {{kind == pugi::node_element ? 1U : 0U, 0, text.size()}, contentOf(element)};
    const bool fitsDepth = !created || xpugi::levelOf(target.node) < xpugi::kMaxClientDepth;
    if (const int32_t refused = refusal(target, fitsDepth, change); refused != 0)
        return refused;
    if (created)
        element = pugi::xml_node(target.node).append_child(Item.c_str());
    if (!blank)
        xpugi::setNodeText(element, text);
    else if (element.type() == pugi::node_element)
        element.remove_children();
    else
        element.parent().remove_child(element);
    return 0;
}

int32_t setContent(const TargetNode& target, pugi::xml_node element, const std::string& Item, const std::string& Var)
{
    if (!element && (Item.find('/') != std::string::npos || !isElementName(Item)))
        return ERR_TARGET_UNKNOWN;
    pugi::xml_document fragment;
    if (fragment.load_string(Var.c_str()) && fragment.first_child())
        return setFragment(target, element, Item, fragment.first_child());
    return setText(target, element, Item, Var);
}

} // namespace

int32_t InternalSetParamXML_str(const std::string& Target, const std::string& Item, const std::string& Var)
{
    QORIN_TRACE_SCOPE(3, " std::string Target = '{}', std::string Item = '{}', std::string Var = '{}',", Target, Item,
                      Var);
    QORIN_LOG_FUNC_CALL();
    TargetNode target;
    pugi::xpath_node selected;
    ParsedTarget parsedTarget;
    ClientXPathRequest request;
    int32_t result = parseTarget(Target, parsedTarget);
    if (result == 0)
        result = findTargetDocument(parsedTarget, false, true, target);
    if (result == 0) {
        XPathAnswer item;
        result = evaluateTargetTexts(parsedTarget.remaining, Item, XPathWanted::nodeSet, request.limit(), target, item);
        selected = item.value.first;
    }
    if (result == 0 && Var.size() > kMaxXmlValueBytes) {
        QORIN_LOG_ERROR("A value of {} bytes is longer than the {} one set takes", Var.size(), kMaxXmlValueBytes);
        result = ERR_PARAM_INVALID;
    }
    if (result == 0)
        result = checkSetterValue(Var);
    if (result == 0)
        result = selected.attribute() ? setAttribute(target, selected, Var)
                                      : setContent(target, selected.node(), Item, Var);
    if (result == 0 && isEepromDocumentType(target.place.type))
        result = publishEepromDocumentChange(target.place, *target.held, target.document);
    if (result == 0)
        clientDocumentsMayChange();
    if (result != 0) {
        logFailure(result);
        QORIN_LOG_DEBUG(" std::string Var = '{}',", uni::loggedText(Var));
    }
    return result;
}

int32_t InternalGetParamXML_str(const std::string& Target, const std::string& Item, std::string& Var)
{
    QORIN_TRACE_SCOPE(3, " std::string Target = '{}', std::string Item = '{}', std::string Var = '{}',", Target, Item,
                      Var);
    QORIN_LOG_FUNC_CALL();
    Var.clear();
    TargetNode target;
    ParsedTarget parsedTarget;
    ClientXPathRequest request;
    int32_t result = parseTarget(Target, parsedTarget);
    const bool parsed = result == 0;
    if (parsed)
        result = findTargetDocument(parsedTarget, true, false, target);
    XPathAnswer item;
    if (result == 0)
        result = evaluateTargetTexts(parsedTarget.remaining, Item, XPathWanted::anyValue, request.limit(), target, item);
    // The answer is made in Var, whose room a caller that keeps it offers again.
    if (result == 0) {
        result = answerOf(item.value, Var);
        if (result <= 0)
            xpugi::blankLineBreaks(Var);
        else
            Var.clear();
    }
    if (result != 0) {
        logOutcome(result, parsed);
        QORIN_LOG_DEBUG(" std::string Var = '{}',", uni::loggedText(Var));
    }
    return result;
}

int32_t InternalGetParamXML_strLEN(const std::string& Target, const std::string& Item, int32_t* Len)
{
    QORIN_TRACE_SCOPE(3, " std::string Target = '{}', std::string Item = '{}', int* Len = {},", Target, Item,
                      uni::log::pointee(Len));
    if (Len == nullptr)
        return ERR_PARAM_INVALID;
    std::string answer;
    const int32_t result = InternalGetParamXML_str(Target, Item, answer);
    *Len = result > 0 ? 0 : static_cast<int32_t>(answer.size());
    if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
    if (result <= 0)
        QORIN_LOG(5, ::uni::log::RecordLevel::trace, " int* Len = {} (0x{}),", *Len, fmt::ptr(Len));
    return result;
}
