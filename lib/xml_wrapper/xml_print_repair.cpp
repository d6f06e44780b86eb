#include "xml_wrapper/xml_print_repair.h"

#include "uni/utf8.h"
#include "xml_wrapper/xml_name_hash.h"
#include "xml_wrapper/xml_names.h"
#include "xml_wrapper/xml_namespaces.h"
#include "xml_wrapper/xml_print_walk.h"
#include "xml_wrapper/xml_text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace xpugi {

namespace {

using detail::Fault;
using detail::Finding;

std::atomic<PrintRepairReporter> installedReporter {nullptr};

// A print tells of the first items it mended, as long as their paths, which grow with the
// depth, stay within a budget: the rest of a tree that holds very many is mended untold.
constexpr size_t kMaxToldItems = 256;
constexpr size_t kMaxToldPathBytes = 256 * 1024;
// What is kept of the findings to tell of, each a node, an attribute and a text.
constexpr size_t kMaxKeptFindings = 4 * kMaxToldItems;

// Each byte that begins no UTF-8 character and each character the test refuses gives way to the
// replacement; the rest stays.
template <class Allowed>
std::string mended(std::string_view text, std::string_view replacement, Allowed allowed)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t length = uni::decodeUtf8Char(text, at, c);
        if (length != 0 && allowed(c, at))
            out.append(text.substr(at, length));
        else
            out.append(replacement);
        at += length != 0 ? length : 1;
    }
    return out;
}

std::string mendedText(std::string_view text)
{
    return mended(text, "\xEF\xBF\xBD", [](char32_t c, size_t) { return isXmlChar(c); });
}

std::string mendedName(std::string_view name)
{
    if (name.empty())
        return "_";
    return mended(name, "_", [](char32_t c, size_t at) { return at == 0 ? isXmlNameStartChar(c) : isXmlNameChar(c); });
}

std::string withoutColons(std::string name)
{
    std::replace(name.begin(), name.end(), ':', '_');
    return name;
}

std::string printedName(const char* name)
{
    return isXmlName(name) ? std::string(name) : mendedName(name);
}

// The names of the node's elements from its document down, joined by "/", as a print shows them.
std::string pathOf(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (; node && node.type() != pugi::node_document; node = node.parent())
        if (node.type() == pugi::node_element)
            names.push_back(printedName(node.name()));
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path += "/" + *name;
    return path;
}

// The item of the finding below the prefix: the element, the attribute, or the element that
// holds the text.
std::string itemPath(const Finding& finding, const std::string& prefix)
{
    std::string path = prefix + pathOf(finding.node);
    if (finding.attribute)
        path += "/@" + printedName(finding.attribute.name());
    return path.empty() ? "/" : path;
}

std::string prefixFault(std::string_view name)
{
    const std::string_view prefix = name.substr(0, name.find(':'));
    if (prefix == "xmlns")
        return "its prefix xmlns is reserved for declarations";
    return "its prefix \"" + std::string(prefix) + "\" is not declared";
}

std::string described(const Finding& finding)
{
    const pugi::xml_node_type type = finding.node.type();
    const char* name = finding.attribute ? finding.attribute.name() : finding.node.name();
    switch (finding.fault) {
    case Fault::Name:
        return type == pugi::node_pi && !finding.attribute ? "the name of a processing instruction in it is no XML name"
                                                           : "its name is no XML name";
    case Fault::UndeclaredPrefix:
        return prefixFault(name);
    case Fault::NoQualifiedName:
        return "its name has a colon at its start or end, or more than one";
    case Fault::LocalNameStart:
        return "its local name, after the colon, begins with a character no name may begin with";
    case Fault::ColonInTarget:
        return "the name of a processing instruction in it holds a colon";
    case Fault::ReservedTarget:
        return "a processing instruction in it is named as only the XML declaration may be";
    case Fault::Declaration:
        return std::string(declarationFault(name, finding.attribute.value()).value_or("declares a namespace"));
    case Fault::RepeatedName:
        return "repeats the name of an attribute before it";
    case Fault::RepeatedExpandedName:
        return "repeats the namespace and local name of an attribute before it";
    case Fault::BesideDocumentElement:
        return type == pugi::node_element ? "is an element beside the document element"
                                          : "the document holds a text beside its element";
    case Fault::MisplacedDeclaration:
        return "it holds an XML declaration where a reader takes none, or one a reader refuses";
    case Fault::UnreadableDoctype:
        return "it holds a DOCTYPE where a reader takes none, or one that is more than a name and an external "
               "identifier";
    case Fault::Text:
        break;
    }
    if (finding.attribute)
        return "its value " + textFault(finding.attribute.value());
    const std::string fault = textFault(finding.node.value());
    switch (type) {
    case pugi::node_cdata: return "its CDATA section " + fault;
    case pugi::node_comment: return "a comment in it " + fault;
    case pugi::node_pi: return "a processing instruction in it " + fault;
    case pugi::node_doctype: return "its DOCTYPE " + fault;
    default: return "its text " + fault;
    }
}

class FirstFinding : public detail::FindingVisitor {
public:
    bool found(const Finding& finding) override
    {
        first = finding;
        return false;
    }
    std::optional<Finding> first;
};

// The findings the reporter is told of once the mending is done, with what was wrong as it was
// found: the paths show the names as mended.
class RepairReport {
public:
    explicit RepairReport(PrintRepairReporter reporter) : reporter_(reporter) {}

    void keep(const Finding& finding)
    {
        if (reporter_ == nullptr || kept_.size() == kMaxKeptFindings || repeatTold(finding))
            return;
        kept_.push_back({finding, described(finding)});
    }

    void tell(const std::string& prefix) const
    {
        std::set<std::string> told;
        size_t pathBytes = 0;
        for (const auto& [finding, fault] : kept_) {
            if (told.size() == kMaxToldItems || pathBytes > kMaxToldPathBytes)
                return;
            std::string path = itemPath(finding, prefix);
            pathBytes += path.size();
            if (told.insert(path).second)
                reporter_(PrintRepair {std::move(path), fault});
        }
    }

private:
    // The repeats of one name on one element are one item.
    bool repeatTold(const Finding& finding)
    {
        if (finding.fault != Fault::RepeatedName && finding.fault != Fault::RepeatedExpandedName)
            return false;
        if (finding.node != repeatsOf_) {
            repeatsOf_ = finding.node;
            repeatedNames_.clear();
        }
        // The names stay in the tree until the report is told.
        return !repeatedNames_.insert(std::string_view(finding.attribute.name())).second;
    }

    PrintRepairReporter reporter_;
    std::vector<std::pair<Finding, std::string>> kept_;
    pugi::xml_node repeatsOf_;
    detail::NameSet repeatedNames_;
};

// Mends what can be mended in place as the walk goes; what goes is listed, to go once the walk
// is over (an element's repeated attributes all at once, as pugixml finds an attribute to
// remove by walking its element's list).
class Mender : public detail::FindingVisitor {
public:
    explicit Mender(RepairReport& report) : report_(report) {}

    bool found(const Finding& finding) override
    {
        report_.keep(finding);
        mend(finding);
        return true;
    }

    // False when the top itself goes.
    bool removeWhatGoes(pugi::xml_node top)
    {
        for (size_t begin = 0; begin < repeated_.size();) {
            size_t end = begin;
            while (end < repeated_.size() && repeated_[end].first == repeated_[begin].first)
                ++end;
            keepOnly(repeated_[begin].first, repeated_.data() + begin, repeated_.data() + end);
            begin = end;
        }
        bool topGoes = false;
        for (pugi::xml_node& node : going_) {
            topGoes = topGoes || node == top;
            node.parent().remove_child(node);
        }
        return !topGoes;
    }

private:
    void mend(const Finding& finding)
    {
        pugi::xml_node node = finding.node;
        pugi::xml_attribute attribute = finding.attribute;
        const auto rename = [&](const std::string& name) {
            if (attribute)
                attribute.set_name(name.c_str());
            else
                node.set_name(name.c_str());
        };
        const char* name = attribute ? attribute.name() : node.name();
        switch (finding.fault) {
        case Fault::Name:
            rename(mendedName(name));
            break;
        case Fault::Text:
            if (attribute)
                attribute.set_value(mendedText(attribute.value()).c_str());
            else
                node.set_value(mendedText(node.value()).c_str());
            break;
        case Fault::UndeclaredPrefix:
        case Fault::NoQualifiedName:
        case Fault::LocalNameStart:
        case Fault::ColonInTarget:
            rename(withoutColons(name));
            break;
        case Fault::Declaration:
            rename(std::strcmp(name, "xmlns") == 0 ? std::string("xmlns_") : withoutColons(name));
            break;
        case Fault::ReservedTarget:
            rename(std::string(1, '_').append(name));
            break;
        case Fault::RepeatedName:
        case Fault::RepeatedExpandedName:
            repeated_.emplace_back(node, finding.position);
            break;
        case Fault::BesideDocumentElement:
        case Fault::MisplacedDeclaration:
        case Fault::UnreadableDoctype:
            going_.push_back(node);
            break;
        }
    }

    // The attributes that go, by their places, in any order; one may be told twice.
    static void keepOnly(pugi::xml_node element, const std::pair<pugi::xml_node, size_t>* going,
                         const std::pair<pugi::xml_node, size_t>* end)
    {
        std::vector<std::pair<std::string, std::string>> attributes;
        for (const pugi::xml_attribute& attribute : element.attributes())
            attributes.emplace_back(attribute.name(), attribute.value());
        std::vector<bool> goes(attributes.size());
        for (; going != end; ++going)
            goes[going->second] = true;
        element.remove_attributes();
        for (size_t i = 0; i < attributes.size(); ++i)
            if (!goes[i])
                element.append_attribute(attributes[i].first.c_str()).set_value(attributes[i].second.c_str());
    }

    RepairReport& report_;
    std::vector<std::pair<pugi::xml_node, size_t>> repeated_;
    std::vector<pugi::xml_node> going_;
};

// Declares on each top element the outer namespaces its names use, as a declaration of its own
// unless it has one: each element's declarations are looked at once, each use declared once.
void declareOuterNamespaces(const std::vector<detail::OuterBinding>& outer, const std::vector<detail::OuterUse>& uses)
{
    detail::NameSet declared;
    pugi::xml_node element;
    for (const detail::OuterUse& use : uses) {
        if (use.element != element) {
            element = use.element;
            declared.clear();
            for (const pugi::xml_attribute& attribute : element.attributes())
                if (isNamespaceDeclaration(attribute.name()))
                    declared.insert(declaredPrefix(attribute.name()));
        }
        const detail::OuterBinding& binding = outer[use.binding];
        if (declared.count(binding.prefix) != 0)
            continue;
        const std::string name = binding.prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(binding.prefix);
        element.append_attribute(name.c_str()).set_value(std::string(binding.name).c_str());
    }
}

// The child of the copy that stands where the child stands in the original; null for a node
// that is no child of it.
pugi::xml_node counterpart(const pugi::xml_node& child, const pugi::xml_node& original, const pugi::xml_node& copy)
{
    pugi::xml_node copied = copy.first_child();
    pugi::xml_node at = original.first_child();
    for (; at && at != child; at = at.next_sibling())
        copied = copied.next_sibling();
    return at ? copied : pugi::xml_node();
}

} // namespace

PrintRepairReporter setPrintRepairReporter(PrintRepairReporter reporter)
{
    return installedReporter.exchange(reporter, std::memory_order_acq_rel);
}

std::optional<PrintRepair> firstUnreadableItem(const pugi::xml_node& node)
{
    FirstFinding first;
    detail::walkPrint(node, PrintedPart::Whole, {}, TextCheck::InTree, first);
    if (!first.first)
        return std::nullopt;
    return PrintRepair {itemPath(*first.first, {}), described(*first.first)};
}

pugi::xml_node copyInto(pugi::xml_document& holder, const pugi::xml_node& node)
{
    if (node.type() != pugi::node_document)
        return holder.append_copy(node);
    for (const pugi::xml_node& child : node.children())
        holder.append_copy(child);
    return holder;
}

PrintableNode printableNode(const pugi::xml_node& node, PrintedPart part, pugi::xml_document& holder, TextCheck texts,
                            const pugi::xml_node& leftOut)
{
    const bool document = node.type() == pugi::node_document;
    const std::vector<detail::OuterBinding> outer = document ? std::vector<detail::OuterBinding>()
                                                             : detail::outerBindings(node, part);
    FirstFinding first;
    const detail::PrintWalk checked = detail::walkPrint(node, part, outer, texts, first, leftOut);
    if (checked.completed && checked.outerUses.empty())
        return {node, checked.emptyElements, checked.levels, texts == TextCheck::InTree, leftOut};

    const pugi::xml_node copy = copyInto(holder, node);
    const pugi::xml_node copiedLeftOut = counterpart(leftOut, node, copy);
    const std::string prefix = document ? std::string() : pathOf(node.parent());
    RepairReport report(installedReporter.load(std::memory_order_acquire));
    Mender mender(report);
    const detail::PrintWalk mending = detail::walkPrint(copy, part, outer, TextCheck::InTree, mender, copiedLeftOut);
    report.tell(prefix);
    if (!mender.removeWhatGoes(copy))
        return {holder, 0, 0, true, {}};
    declareOuterNamespaces(outer, mending.outerUses);
    return {copy, mending.emptyElements, mending.levels, true, copiedLeftOut};
}

} // namespace xpugi
