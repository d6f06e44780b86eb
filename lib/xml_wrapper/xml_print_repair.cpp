#include "xml_wrapper/xml_print_repair.h"

#include "uni/utf8.h"
#include "xml_wrapper/xml_names.h"
#include "xml_wrapper/xml_text.h"

#include <atomic>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace xpugi {

namespace {

std::atomic<PrintRepairReporter> installedReporter {nullptr};

enum class Fault { Name, Text, RepeatedAttribute, SecondDocumentElement };

// What the walk found: in the node itself, or in one of its attributes.
struct Finding {
    pugi::xml_node node;
    pugi::xml_attribute attribute;
    Fault fault;
};

// How pugixml prints an empty name, which a strict parser reads.
constexpr std::string_view kAnonymousName = ":anonymous";

std::string_view printedName(const char* name)
{
    return *name != '\0' ? std::string_view(name) : kAnonymousName;
}

bool samePrintedName(const char* a, const char* b)
{
    const char* printedA = *a != '\0' ? a : kAnonymousName.data();
    const char* printedB = *b != '\0' ? b : kAnonymousName.data();
    return *printedA == *printedB && std::strcmp(printedA, printedB) == 0;
}

bool isNameFault(const char* name)
{
    return *name != '\0' && !isXmlName(name);
}

// Whether an attribute before this one on its element prints the same name. The names met are
// kept as the attributes go by, so that each is read once: the first few compared one by one,
// those of an element of very many attributes in a set, so that it costs no more than their
// count.
class RepeatedNames {
public:
    bool repeats(const char* name)
    {
        if (count_ < kCompared) {
            for (size_t i = 0; i < count_; ++i)
                if (samePrintedName(first_[i], name))
                    return true;
            first_[count_++] = name;
            return false;
        }
        if (seen_.empty())
            for (const char* before : first_)
                seen_.insert(printedName(before));
        return !seen_.insert(printedName(name)).second;
    }

private:
    static constexpr size_t kCompared = 8;
    const char* first_[kCompared] = {};
    size_t count_ = 0;
    std::unordered_set<std::string_view> seen_;
};

// Calls visit for each fault of the node itself (of the type given) and of its attributes, in
// order; false once visit asked to stop. Visit may rename and change values, never remove.
template <class Visit>
bool visitNode(const pugi::xml_node& node, pugi::xml_node_type type, Visit& visit)
{
    if ((type == pugi::node_element || type == pugi::node_pi) && isNameFault(node.name()) &&
        !visit(Finding {node, {}, Fault::Name}))
        return false;
    if (type == pugi::node_element || type == pugi::node_declaration) {
        RepeatedNames names;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if (isNameFault(name)) {
                if (!visit(Finding {node, attribute, Fault::Name}))
                    return false;
                name = attribute.name();  // as the visit left it
            }
            if (!isXmlText(attribute.value()) && !visit(Finding {node, attribute, Fault::Text}))
                return false;
            if (names.repeats(name) && !visit(Finding {node, attribute, Fault::RepeatedAttribute}))
                return false;
        }
        return true;
    }
    return type == pugi::node_document || isXmlText(node.value()) || visit(Finding {node, {}, Fault::Text});
}

// Every node below the top, in document order, through pugixml's own iterative walk; an
// element beside a document's first element is not walked into.
template <class Visit>
class FaultWalker : public pugi::xml_tree_walker {
public:
    FaultWalker(bool documentTop, Visit& visit) : documentTop_(documentTop), visit_(visit) {}
    bool for_each(pugi::xml_node& node) override
    {
        if (beside_ && depth() > 0)
            return true;
        beside_ = false;
        const pugi::xml_node_type type = node.type();
        if (documentTop_ && type == pugi::node_element && depth() == 0) {
            if (elementSeen_) {
                beside_ = true;
                return visit_(Finding {node, {}, Fault::SecondDocumentElement});
            }
            elementSeen_ = true;
        }
        return visitNode(node, type, visit_);
    }

private:
    bool documentTop_;
    Visit& visit_;
    bool elementSeen_ = false;
    bool beside_ = false;
};

// Every fault of what a print of the top writes, in document order; false once visit asked to
// stop.
template <class Visit>
bool walk(const pugi::xml_node& top, PrintedPart part, Visit visit)
{
    if (part != PrintedPart::Children && !visitNode(top, top.type(), visit))
        return false;
    FaultWalker<Visit> walker(part == PrintedPart::Document && top.type() == pugi::node_document, visit);
    pugi::xml_node walked = top;
    return walked.traverse(walker);
}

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
    return mended(name, "_", [](char32_t c, size_t at) { return at == 0 ? isXmlNameStartChar(c) : isXmlNameChar(c); });
}

// The names of the node's elements from its document down, joined by "/", as a print shows them.
std::string pathOf(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (; node && node.type() != pugi::node_document; node = node.parent())
        if (node.type() == pugi::node_element)
            names.push_back(isXmlName(node.name()) ? node.name() : mendedName(node.name()));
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
        path += "/@" + mendedName(finding.attribute.name());
    return path.empty() ? "/" : path;
}

std::string described(const Finding& finding)
{
    const pugi::xml_node_type type = finding.node.type();
    switch (finding.fault) {
    case Fault::Name:
        return type == pugi::node_pi ? "the name of a processing instruction in it is no XML name"
                                     : "its name is no XML name";
    case Fault::RepeatedAttribute:
        return "repeats the name of an attribute before it";
    case Fault::SecondDocumentElement:
        return "is an element beside the document element";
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

// Mends what can be mended in place; what goes is listed, to go once the walk is over.
class Mender {
public:
    void mend(const Finding& finding)
    {
        pugi::xml_node node = finding.node;
        pugi::xml_attribute attribute = finding.attribute;
        switch (finding.fault) {
        case Fault::Name:
            if (attribute)
                attribute.set_name(mendedName(attribute.name()).c_str());
            else
                node.set_name(mendedName(node.name()).c_str());
            break;
        case Fault::Text:
            if (attribute)
                attribute.set_value(mendedText(attribute.value()).c_str());
            else
                node.set_value(mendedText(node.value()).c_str());
            break;
        case Fault::RepeatedAttribute:
            repeated_.emplace_back(node, attribute);
            break;
        case Fault::SecondDocumentElement:
            beside_.push_back(node);
            break;
        }
    }
    void removeWhatGoes()
    {
        for (auto& [node, attribute] : repeated_)
            node.remove_attribute(attribute);
        for (pugi::xml_node& element : beside_)
            element.parent().remove_child(element);
    }

private:
    std::vector<std::pair<pugi::xml_node, pugi::xml_attribute>> repeated_;
    std::vector<pugi::xml_node> beside_;
};

} // namespace

PrintRepairReporter setPrintRepairReporter(PrintRepairReporter reporter)
{
    return installedReporter.exchange(reporter, std::memory_order_acq_rel);
}

std::optional<PrintRepair> firstUnreadableText(const pugi::xml_node& node)
{
    std::optional<PrintRepair> first;
    walk(node, PrintedPart::Whole, [&first](const Finding& finding) {
        if (finding.fault != Fault::Name && finding.fault != Fault::Text)
            return true;
        first = PrintRepair {itemPath(finding, {}), described(finding)};
        return false;
    });
    return first;
}

pugi::xml_node printableNode(const pugi::xml_node& node, PrintedPart part, pugi::xml_document& holder)
{
    if (walk(node, part, [](const Finding&) { return false; }))
        return node;
    pugi::xml_node copy = holder;
    std::string prefix;
    if (node.type() == pugi::node_document) {
        for (const pugi::xml_node child : node.children())
            holder.append_copy(child);
    } else {
        copy = holder.append_copy(node);
        prefix = pathOf(node.parent());
    }
    const PrintRepairReporter reporter = installedReporter.load(std::memory_order_acquire);
    std::set<std::string> told;
    Mender mender;
    walk(copy, part, [&](const Finding& finding) {
        if (reporter != nullptr) {
            PrintRepair repair {itemPath(finding, prefix), described(finding)};
            if (told.insert(repair.path).second)
                reporter(repair);
        }
        mender.mend(finding);
        return true;
    });
    mender.removeWhatGoes();
    return copy;
}

} // namespace xpugi
