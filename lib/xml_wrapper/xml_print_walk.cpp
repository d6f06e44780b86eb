#include "xml_wrapper/xml_print_walk.h"

#include "xml_wrapper/xml_attribute_repeats.h"
#include "xml_wrapper/xml_name_hash.h"
#include "xml_wrapper/xml_names.h"
#include "xml_wrapper/xml_namespaces.h"
#include "xml_wrapper/xml_prolog.h"
#include "xml_wrapper/xml_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <optional>
#include <type_traits>
#include <utility>

namespace xpugi::detail {

namespace {

// An attribute's handle is its one pointer, which pugixml keeps to itself: read as such, since
// the walk tests one for every attribute and pugixml's conversion to bool is a call into its
// library.
bool isNull(const pugi::xml_attribute& attribute)
{
    static_assert(sizeof(pugi::xml_attribute) == sizeof(void*) && std::is_trivially_copyable_v<pugi::xml_attribute>);
    void* pointer = nullptr;
    std::memcpy(&pointer, &attribute, sizeof pointer);
    return pointer == nullptr;
}

bool isBlankText(const char* text)
{
    for (; *text != '\0'; ++text)
        if (!isXmlBlank(*text))
            return false;
    return true;
}

// Only the XML declaration may be called so, in any case.
bool isReservedTarget(const char* name)
{
    return ::strcasecmp(name, "xml") == 0;
}

bool isDefaultDeclaration(const char* name)
{
    return name[0] == 'x' && std::strcmp(name, "xmlns") == 0;
}

// Of a name of one colon, with something on both sides of it.
bool hasOneInnerColon(std::string_view name)
{
    const size_t colon = name.find(':');
    return colon != 0 && colon + 1 < name.size() && name.find(':', colon + 1) == std::string_view::npos;
}

// A prefixed attribute's namespace, by its number, and local name, the end of its name.
struct ExpandedName {
    const char* local;
    uint32_t space;
};

class Walker {
public:
    // The print's top elements stand at that depth.
    Walker(bool documentTop, size_t topDepth, bool checkTexts, const std::vector<OuterBinding>& outer,
           FindingVisitor& visitor, const pugi::xml_node& leftOut)
        : documentTop_(documentTop), topDepth_(topDepth), checkTexts_(checkTexts), visitor_(visitor), leftOut_(leftOut),
          leavesOut_(leftOut)
    {
        for (const OuterBinding& binding : outer)
            scope_.give(binding.prefix, binding.name);
        lastTopUsing_.assign(outer.size(), 0);
    }

    bool walkNode(const pugi::xml_node& node);
    bool walkBelow(const pugi::xml_node& root);
    PrintWalk result(bool completed)
    {
        result_.completed = completed;
        return std::move(result_);
    }

private:
    bool report(const pugi::xml_node& node, const pugi::xml_attribute& attribute, Fault fault, size_t position = 0)
    {
        return visitor_.found({node, attribute, fault, position});
    }
    // False once told to stop; walkOn false for a node refused whole, not walked into.
    bool visit(const pugi::xml_node& node, size_t depth, bool atTop, bool& walkOn);
    // Every node below a root, in pugixml's walk.
    template <bool leavesOut>
    class Below;
    template <bool leavesOut>
    bool visitBelow(const pugi::xml_node& node, size_t depth, bool rootIsTop);
    void countIfEmpty(size_t depth);
    bool visitTopOfDocument(const pugi::xml_node& node, pugi::xml_node_type type, bool& walkOn);
    bool visitElement(const pugi::xml_node& node, size_t depth);
    bool visitProcessingInstruction(const pugi::xml_node& node);
    bool resolveNamespaces(const pugi::xml_node& node, size_t depth);
    bool resolveName(const pugi::xml_node& node, const pugi::xml_attribute& attribute,
                     std::optional<ExpandedName>* expanded);
    void useDefaultNamespace();
    void use(const NamespaceScope::Binding& binding)
    {
        if (!binding.given || lastTopUsing_[*binding.given] == topCount_)
            return;
        lastTopUsing_[*binding.given] = topCount_;
        result_.outerUses.push_back({top_, *binding.given});
    }

    struct PrefixedAttribute {
        pugi::xml_attribute attribute;
        size_t position;
        ExpandedName expanded;
    };

    bool documentTop_;
    size_t topDepth_;
    bool checkTexts_;
    FindingVisitor& visitor_;
    pugi::xml_node leftOut_;
    // pugixml compares nodes in a call of its library: a walk that leaves none out asks nothing,
    // one that does asks only of the top's children.
    bool leavesOut_;
    NamespaceScope scope_;
    RepeatFinder repeats_;
    std::vector<PrefixedAttribute> prefixed_;
    PrintWalk result_;
    // The top element the walk is in, and how many it entered; for each outer binding, the count
    // when a top element last used it.
    pugi::xml_node top_;
    size_t topCount_ = 0;
    std::vector<size_t> lastTopUsing_;
    pugi::xml_node lastElement_;
    size_t lastElementDepth_ = 0;
    bool lastIsElement_ = false;
    size_t skipBelow_ = 0;
    size_t topIndex_ = 0;
    bool elementSeen_ = false;
    bool doctypeSeen_ = false;
};

template <bool leavesOut>
class Walker::Below : public pugi::xml_tree_walker {
public:
    Below(Walker& walker, size_t rootDepth) : walker_(walker), rootDepth_(rootDepth) {}
    bool for_each(pugi::xml_node& node) override
    {
        return walker_.visitBelow<leavesOut>(node, rootDepth_ + 1 + static_cast<size_t>(depth()), rootDepth_ == 0);
    }

private:
    Walker& walker_;
    size_t rootDepth_;
};

bool Walker::walkNode(const pugi::xml_node& node)
{
    bool walkOn = true;
    if (!visit(node, 1, false, walkOn))
        return false;
    if (node.type() == pugi::node_element && !walkBelow(node))
        return false;
    countIfEmpty(1);
    scope_.leave(1);
    return true;
}

// Every node below the root in document order through pugixml's own iterative walk, which goes
// from node to node inside its library: a tree may nest deeper than the stack allows.
bool Walker::walkBelow(const pugi::xml_node& root)
{
    const size_t rootDepth = root.type() == pugi::node_document ? 0 : 1;
    Below<true> leaving(*this, rootDepth);
    Below<false> whole(*this, rootDepth);
    pugi::xml_node walked = root;
    if (!walked.traverse(leavesOut_ ? static_cast<pugi::xml_tree_walker&>(leaving) : whole))
        return false;
    countIfEmpty(0);
    return true;
}

template <bool leavesOut>
bool Walker::visitBelow(const pugi::xml_node& node, size_t depth, bool rootIsTop)
{
    if (skipBelow_ != 0) {
        if (depth > skipBelow_)
            return true;
        skipBelow_ = 0;
    }
    countIfEmpty(depth);
    scope_.leave(depth);
    if constexpr (leavesOut) {
        if (depth == topDepth_ && node == leftOut_) {
            skipBelow_ = depth;
            return true;
        }
    }
    bool walkOn = true;
    if (!visit(node, depth, rootIsTop && depth == 1, walkOn))
        return false;
    if (!walkOn)
        skipBelow_ = depth;
    return true;
}

// The element before, when the node after it is no deeper, had no child.
void Walker::countIfEmpty(size_t depth)
{
    if (lastIsElement_ && depth <= lastElementDepth_ && *lastElement_.value() == '\0')
        ++result_.emptyElements;
    lastIsElement_ = false;
}

bool Walker::visit(const pugi::xml_node& node, size_t depth, bool atTop, bool& walkOn)
{
    const pugi::xml_node_type type = node.type();
    if (atTop && documentTop_) {
        if (!visitTopOfDocument(node, type, walkOn))
            return false;
        if (!walkOn)
            return true;
    }
    switch (type) {
    case pugi::node_element:
        if (!visitElement(node, depth))
            return false;
        lastElement_ = node;
        lastElementDepth_ = depth;
        lastIsElement_ = true;
        return true;
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
        return !checkTexts_ || isXmlText(node.value()) || report(node, {}, Fault::Text);
    case pugi::node_pi:
        return visitProcessingInstruction(node);
    // At the top of a document those were seen to above; anywhere else they are no content.
    case pugi::node_declaration:
        return report(node, {}, Fault::MisplacedDeclaration);
    case pugi::node_doctype:
        return report(node, {}, Fault::UnreadableDoctype);
    default:
        return true;
    }
}

// What a document's top holds: one element, blanks beside it, an XML declaration only first
// and a DOCTYPE only before the element. False once told to stop; walkOn false for a node that
// is refused whole.
bool Walker::visitTopOfDocument(const pugi::xml_node& node, pugi::xml_node_type type, bool& walkOn)
{
    const size_t index = topIndex_++;
    switch (type) {
    case pugi::node_element:
        if (elementSeen_) {
            walkOn = false;
            return report(node, {}, Fault::BesideDocumentElement);
        }
        elementSeen_ = true;
        return true;
    case pugi::node_pcdata:
        if (isBlankText(node.value()))
            return true;
        walkOn = false;
        return report(node, {}, Fault::BesideDocumentElement);
    case pugi::node_cdata:
        walkOn = false;
        return report(node, {}, Fault::BesideDocumentElement);
    case pugi::node_declaration:
        walkOn = false;
        return (index == 0 && isReadableDeclaration(node)) || report(node, {}, Fault::MisplacedDeclaration);
    case pugi::node_doctype: {
        walkOn = false;
        const bool readable = !elementSeen_ && !doctypeSeen_ && isReadableDoctype(node.value());
        doctypeSeen_ = true;
        return readable || report(node, {}, Fault::UnreadableDoctype);
    }
    default:
        return true;
    }
}

bool Walker::visitElement(const pugi::xml_node& node, size_t depth)
{
    if (depth == topDepth_) {
        top_ = node;
        ++topCount_;
    }
    result_.levels = std::max(result_.levels, depth + 1 - topDepth_);
    const char* name = node.name();
    NameForm form = nameForm(name);
    if (form == NameForm::Invalid) {
        if (!report(node, {}, Fault::Name))
            return false;
        form = nameForm(node.name());
    }
    bool namespaced = form == NameForm::WithColon;
    repeats_.clear();
    size_t position = 0;
    for (pugi::xml_attribute attribute = node.first_attribute(); !isNull(attribute);
         attribute = attribute.next_attribute()) {
        const char* attributeName = attribute.name();
        NameForm attributeForm = nameForm(attributeName);
        if (attributeForm == NameForm::Invalid) {
            if (!report(node, attribute, Fault::Name))
                return false;
            attributeName = attribute.name();
            attributeForm = nameForm(attributeName);
        }
        if (checkTexts_ && !isXmlText(attribute.value()) && !report(node, attribute, Fault::Text))
            return false;
        namespaced = namespaced || attributeForm == NameForm::WithColon || isDefaultDeclaration(attributeName);
        repeats_.add(attributeName, attribute, position++);
    }
    if (namespaced)
        return resolveNamespaces(node, depth);
    if (!scope_.empty())
        useDefaultNamespace();
    return repeats_.tellRepeats(
        [&](const pugi::xml_attribute& repeat, size_t at) { return report(node, repeat, Fault::RepeatedName, at); });
}

bool Walker::visitProcessingInstruction(const pugi::xml_node& node)
{
    NameForm form = nameForm(node.name());
    if (form == NameForm::Invalid) {
        if (!report(node, {}, Fault::Name))
            return false;
        form = nameForm(node.name());
    }
    if (form == NameForm::WithColon && !report(node, {}, Fault::ColonInTarget))
        return false;
    if (isReservedTarget(node.name()) && !report(node, {}, Fault::ReservedTarget))
        return false;
    return !checkTexts_ || isXmlText(node.value()) || report(node, {}, Fault::Text);
}

// The element's declarations bind for its own names too: they come first, then its name and
// its attributes' names, then what repeats, by name or by namespace and local name.
bool Walker::resolveNamespaces(const pugi::xml_node& node, size_t depth)
{
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const std::string_view name = attribute.name();
        if (!isNamespaceDeclaration(name))
            continue;
        if (declarationFault(name, attribute.value())) {
            if (!report(node, attribute, Fault::Declaration))
                return false;
        } else {
            scope_.bind(declaredPrefix(name), attribute.value(), depth);
        }
    }
    if (!resolveName(node, {}, nullptr))
        return false;
    repeats_.clear();
    prefixed_.clear();
    size_t position = 0;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (!isNamespaceDeclaration(attribute.name())) {
            std::optional<ExpandedName> expanded;
            if (!resolveName(node, attribute, &expanded))
                return false;
            if (expanded)
                prefixed_.push_back({attribute, position, *expanded});
        }
        repeats_.add(attribute.name(), attribute, position++);
    }
    const auto tell = [&](Fault fault) {
        return [&, fault](const pugi::xml_attribute& repeat, size_t at) { return report(node, repeat, fault, at); };
    };
    if (!repeats_.tellRepeats(tell(Fault::RepeatedName)))
        return false;
    repeats_.clear();
    for (const PrefixedAttribute& prefixed : prefixed_)
        repeats_.add(prefixed.expanded.local, prefixed.attribute, prefixed.position, prefixed.expanded.space);
    return repeats_.tellRepeats(tell(Fault::RepeatedExpandedName));
}

// An element's or attribute's name of a prefix: one colon inside it, between a prefix that is
// bound and a local name that begins as a name does. The namespace and local name of a prefixed
// attribute, when it has them.
bool Walker::resolveName(const pugi::xml_node& node, const pugi::xml_attribute& attribute,
                         std::optional<ExpandedName>* expanded)
{
    const std::string_view name = attribute ? attribute.name() : node.name();
    if (name.find(':') != std::string_view::npos) {
        const std::optional<QualifiedName> qualified = qualifiedName(name);
        if (!qualified)
            return report(node, attribute, hasOneInnerColon(name) ? Fault::LocalNameStart : Fault::NoQualifiedName);
        const NamespaceScope::Binding* binding = scope_.find(qualified->prefix);
        if (binding == nullptr)
            return report(node, attribute, Fault::UndeclaredPrefix);
        use(*binding);
        // The local name ends where the attribute's name does.
        if (expanded != nullptr)
            *expanded = ExpandedName {qualified->local.data(), binding->space};
        return true;
    }
    if (!attribute)
        useDefaultNamespace();
    return true;
}

void Walker::useDefaultNamespace()
{
    if (const NamespaceScope::Binding* binding = scope_.find(""); binding != nullptr && !binding->name.empty())
        use(*binding);
}

} // namespace

std::vector<OuterBinding> outerBindings(const pugi::xml_node& node, PrintedPart part)
{
    std::vector<OuterBinding> bindings;
    NameSet prefixes;
    const pugi::xml_node start = part == PrintedPart::Children ? node : node.parent();
    for (pugi::xml_node element = start; element.type() == pugi::node_element; element = element.parent())
        for (const pugi::xml_attribute& attribute : element.attributes()) {
            const std::string_view name = attribute.name();
            if (isNamespaceDeclaration(name) && isXmlName(name) && isXmlText(attribute.value()) &&
                !declarationFault(name, attribute.value()) && prefixes.insert(declaredPrefix(name)).second)
                bindings.push_back({declaredPrefix(name), attribute.value()});
        }
    return bindings;
}

PrintWalk walkPrint(const pugi::xml_node& top, PrintedPart part, const std::vector<OuterBinding>& outer,
                    TextCheck texts, FindingVisitor& visitor, const pugi::xml_node& leftOut)
{
    const bool document = top.type() == pugi::node_document;
    const size_t topDepth = part == PrintedPart::Children && !document ? 2 : 1;
    Walker walker(part == PrintedPart::Document && document, topDepth, texts == TextCheck::InTree, outer, visitor,
                  leftOut);
    if (part == PrintedPart::Whole && !document)
        return walker.result(walker.walkNode(top));
    return walker.result(walker.walkBelow(top));
}

} // namespace xpugi::detail
