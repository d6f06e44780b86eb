/*
 * Expands "ImportFrom" elements and reference-valued attributes in a pugixml tree, drawing on
 * registered context documents or on the tree itself. The outermost resolve resets the counters,
 * takes a snapshot and starts the walker, whose callbacks hand elements to the import or the
 * attribute step. Both steps parse the source, try the cache and then XPath, and write copies or
 * text back. Imported nodes are resolved by a nested resolve that shares the walker, depth,
 * counters and list of temporary nodes. Exceeding a budget unwinds to the outermost call, which
 * puts the snapshot back.
 */
#include "qorin_api/top_level_api/src/xml_import_resolver.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/src/import_source_syntax.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_size.h"
#include "xml_wrapper/xpugi_steered_walker.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

constexpr const char* kImportFrom = "ImportFrom";
// In an expression the first stands for the name of the importing element's parent, the second for
// the name of the channel element being walked.
constexpr const char* kCurrentParent = "$CURRENT_PARENT";
constexpr const char* kCurrentChannel = "$CURRENT_CHANNEL";

// Warnings are composed in a buffer of 2048 characters and cut there.
std::string cut(std::string message)
{
    if (message.size() > 2047)
        message.resize(2047);
    return message;
}

// A debug-level line of the developer log, carrying the enclosing traced function's entry text.
#define QORIN_RESOLVER_WARNING(message) QORIN_LOG_DEBUG("{}", cut(message))

std::string exprLine(const std::string& xpath_expr)
{
    return " std::string xpath_expr = '" + xpath_expr + "',";
}

bool isNamed(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

bool isEmbeddedReference(const std::string& text)
{
    // The shortest match is "${}", which has three characters.
    return text.size() >= 3 && text.starts_with("${") && text.ends_with("}");
}

// An attribute value that names a source: a "[" before the first "]", or "${...}".
bool isReference(const std::string& value)
{
    // Only the first bracket of each kind counts: "a[b]" has them at 1 and 3 and is a reference,
    // while "x]y[z]" has "]" at 1 before "[" at 3 and is not.
    const size_t open = value.find('[');
    const size_t close = value.find(']');
    return (open != std::string::npos && close != std::string::npos && open < close) || isEmbeddedReference(value);
}

// Text without a match stays as it is. An empty what would match at position 0 and put the new
// text in front, so callers must pass a non-empty one.
void replaceFirst(std::string& text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
}

} // namespace

// Registers a node that stands in a document only for the moment.
class XMLImportResolver::TemporaryScope {
public:
    TemporaryScope(std::vector<pugi::xml_node>& list, pugi::xml_node node) : list_(list) { list_.push_back(node); }
    // Takes off whatever was registered last, so scopes must end in the reverse order of their
    // creation, as local objects do.
    ~TemporaryScope() { list_.pop_back(); }
    TemporaryScope(const TemporaryScope&) = delete;
    TemporaryScope& operator=(const TemporaryScope&) = delete;

private:
    std::vector<pugi::xml_node>& list_;
};

// The subtree a resolve starts from, to be put back when the resolve fails half-way. An
// "ImportFrom" element given as the root is replaced by what it imports, which then stands
// between its former siblings; any other node stays, and only its content changes.
class XMLImportResolver::Snapshot {
public:
    // The neighbours are noted before the walk because they mark the gap where the root stood once
    // the root itself is gone. A null neighbour means the root was the first or last child.
    explicit Snapshot(const pugi::xml_node& node)
        : node_(node), parent_(node.parent()), previous_(node.previous_sibling()), next_(node.next_sibling()),
          replaceable_(isNamed(node, kImportFrom))
    {
        // A document node cannot be appended as a child, so its children are saved one by one.
        if (node.type() == pugi::node_document) {
            for (const pugi::xml_node& child : node.children())
                copy_.append_copy(child);
        } else {
            copy_.append_copy(node);
        }
    }

    void restore()
    {
        if (node_.type() == pugi::node_document) {
            node_.remove_children();
            for (const pugi::xml_node& child : copy_.children())
                node_.append_copy(child);
        } else if (!replaceable_) {
            // The node itself stays in place and only its attributes and children are exchanged,
            // so the caller's handle to it remains valid.
            const pugi::xml_node saved = copy_.first_child();
            node_.remove_attributes();
            node_.remove_children();
            for (const pugi::xml_attribute& attribute : saved.attributes())
                node_.append_copy(attribute);
            for (const pugi::xml_node& child : saved.children())
                node_.append_copy(child);
        } else {
            // If A, ImportFrom, D became A, B, C, D, this starts after A, removes B and C, stops
            // at D and puts the saved element back before D.
            pugi::xml_node node = previous_ ? previous_.next_sibling() : parent_.first_child();
            while (node && node != next_) {
                // Fetched first, because a removed node can no longer lead to its sibling.
                const pugi::xml_node following = node.next_sibling();
                parent_.remove_child(node);
                node = following;
            }
            if (next_)
                parent_.insert_copy_before(copy_.first_child(), next_);
            else
                parent_.append_copy(copy_.first_child());
        }
    }

private:
    pugi::xml_node node_;
    pugi::xml_node parent_;
    pugi::xml_node previous_;
    pugi::xml_node next_;
    bool replaceable_;
    pugi::xml_document copy_;
};

// The walker's callbacks capture this, so they are valid only while the resolver stays at its
// address.
XMLImportResolver::XMLImportResolver(int mode, size_t nodeBudget, size_t visitBudget, size_t byteBudget)
    : cache_(std::make_shared<XMLImportResolverCache>()),
      walker_(std::make_unique<xpugi::Traversal::special::SteeredTreeWalker>(
          xpugi::Traversal::MaskElement, [this](pugi::xml_node& node) { enterElement(node); },
          [this](pugi::xml_node& node) { leaveElement(node); })),
      mode_(mode), nodeBudget_(nodeBudget), visitBudget_(visitBudget), byteBudget_(byteBudget)
{
}

XMLImportResolver::~XMLImportResolver() = default;

bool XMLImportResolver::registerContext(const pugi::xml_node& node, const std::string& name)
{
    if (!node)
        return false;
    // The context is a private copy, so later changes to the caller's tree do not reach it.
    auto document = std::make_shared<pugi::xml_document>();
    if (!document->append_copy(node))
        return false;
    // The name is claimed before anything is indexed. A duplicate name returns here and its copy
    // is freed; had it been indexed first, the index would keep ranges into a destroyed document.
    if (!contexts_.emplace(name, Context {document, std::nullopt}).second)
        return false;
    cache_->indexContext(document->first_child(), name, "");
    return true;
}

// An unknown name gives a null node, which compileAt reports as a failed source.
pugi::xml_node XMLImportResolver::contextNode(const std::string& name) const
{
    const auto found = contexts_.find(name);
    return found == contexts_.end() ? pugi::xml_node() : found->second.document->first_child();
}

// Serves both the caller and importNode, which calls back into it for copied nodes; depth_ tells
// the two apart.
bool XMLImportResolver::resolve(pugi::xml_node node)
{
    // Counts the level down again on a normal return and on an exception alike, so depth_ is back
    // at its old value when the call ends.
    struct DepthScope {
        int& depth;
        explicit DepthScope(int& d) : depth(++d) {}
        ~DepthScope() { --depth; }
    } scope(depth_);
    // A source that leads back to itself nests one resolve inside another without end; this limit
    // stops it.
    if (depth_ > MaxDepth)
        throw std::runtime_error(std::string("Recursion error in ") + node.parent().name() + "/" + node.name());
    // A nested call takes no snapshot and does not reset the counters, so copies made inside
    // copies count against the same totals and a BudgetExceeded passes through to the outermost
    // call.
    if (depth_ > 1) {
        walk(node);
        return true;
    }
    nodesCopied_ = 0;
    bytesCreated_ = 0;
    nodesVisited_ = 0;
    // Named now: an "ImportFrom" element given as the root is gone after the walk.
    const std::string where = std::string(node.parent().name()) + "/" + node.name();
    Snapshot snapshot(node);
    try {
        walk(node);
    } catch (const BudgetExceeded& exceeded) {
        // Unwinding has already removed the temporary copies and holders, so what is left to undo
        // lies in the root's own place.
        snapshot.restore();
        // The exception skipped leaveElement for a channel that was still open, so its state is
        // cleared by hand.
        currentChannel_ = pugi::xml_node();
        currentChannelName_.clear();
        const std::string message = std::string("ImportFrom expansion would ") + exceeded.verb + " more than " +
                                    std::to_string(exceeded.budget) + " " + exceeded.unit;
        QORIN_LOG_ERROR("{} in {}: document left as it was", message, where);
        throw std::runtime_error(message);
    }
    return true;
}

// Runs again on the same walker_ from inside that walker's own callback when an import is
// resolved, so the walker has to allow nested walks.
void XMLImportResolver::walk(pugi::xml_node& node)
{
    // An "ImportFrom" element resolved as the root is gone after the first walk; its
    // replacement takes its place.
    walker_->walk(node);
    // References that found nothing get a second try, since the first walk may have created what
    // they point to. The node is null when the root expanded to nothing.
    if (retry_ && node)
        walker_->walk(node);
}

void XMLImportResolver::spend(size_t nodes)
{
    // Written as a subtraction so that a huge count cannot overflow a sum. nodesCopied_ never
    // exceeds the budget, so the difference cannot wrap: with a budget of 100 and 90 spent, 10
    // more pass and 11 throw.
    if (nodes > nodeBudget_ - nodesCopied_)
        throw BudgetExceeded {"create", nodeBudget_, "nodes"};
    nodesCopied_ += nodes;
}

void XMLImportResolver::spendBytes(size_t bytes)
{
    if (bytes > byteBudget_ - bytesCreated_)
        throw BudgetExceeded {"create", byteBudget_, "bytes of names and text"};
    bytesCreated_ += bytes;
}

// Called before the copy is made, so a subtree that is too large is refused while the tree is
// still unchanged.
void XMLImportResolver::spendCopy(const pugi::xml_node& node)
{
    const xpugi::SubtreeSize size = xpugi::measureSubtree(node);
    spend(size.nodes);
    spendBytes(size.bytes);
}

// Charged before the evaluation, so that no single one runs past the budget.
void XMLImportResolver::chargeEvaluation(const std::string& xpath_expr, const pugi::xml_node& start)
{
    const XPathCost cost = xpathEvaluationCost(xpath_expr, documentSize(start));
    // The byte limit applies to one evaluation by itself, whereas the work below adds up over the
    // whole outermost resolve.
    if (cost.bytes > kMaxXPathEvaluationBytes)
        throw BudgetExceeded {"hold", kMaxXPathEvaluationBytes, "bytes in one evaluation"};
    if (cost.work > visitBudget_ - nodesVisited_)
        throw BudgetExceeded {"visit", visitBudget_, "nodes"};
    nodesVisited_ += cost.work;
}

// The measure of the start's document, as it stands. Outside the life of a temporary copy, a
// registered context is as it was registered, and it is measured once.
XPathDocumentSize XMLImportResolver::documentSize(const pugi::xml_node& start)
{
    // While a temporary copy stands in a document its size is not the registered one, so it is
    // measured afresh and not stored.
    if (!temporaries_.empty())
        return xpathDocumentSize(start);
    const pugi::xml_node root = start.root();
    for (auto& [name, context] : contexts_) {
        // Compares node handles, so it asks whether both are the same document, not whether their
        // contents are equal.
        if (static_cast<const pugi::xml_node&>(*context.document) != root)
            continue;
        if (!context.size)
            context.size = xpathDocumentSize(root);
        return *context.size;
    }
    return xpathDocumentSize(start);
}

// The texts of nodes joined without separators, each charged before it is added.
template <class Range>
std::string XMLImportResolver::joinedText(const Range& nodes)
{
    // Nodes with the texts "ab" and "c" give "abc" and cost 3 bytes of the budget.
    std::string text;
    for (const auto& node : nodes) {
        const std::string piece = xpugi::getDeepValue(node);
        spendBytes(piece.size());
        text += piece;
    }
    return text;
}

void XMLImportResolver::enterElement(pugi::xml_node& node)
{
    // Done before the element is processed, so that $CURRENT_CHANNEL already works in the channel
    // element's own attributes or source.
    if (isNamed(node.parent(), "ChannelProperties")) {
        currentChannel_ = node;
        currentChannelName_ = node.name();
    }
    if (isNamed(node, kImportFrom)) {
        // Must be asked before the import, which may remove this node and set the reference to its
        // replacement.
        const bool wasChannel = node == currentChannel_;
        processImportFrom(node);
        // A channel element that an import replaced: its replacement is the channel now.
        if (wasChannel && node != currentChannel_) {
            // A replacement that is text, a comment or nothing cannot be a channel. The null
            // node's name is empty, which clears the stored name too.
            currentChannel_ = node.type() == pugi::node_element ? node : pugi::xml_node();
            currentChannelName_ = currentChannel_.name();
        }
    } else if (node.first_attribute()) {
        processAttributes(node);
    }
}

void XMLImportResolver::leaveElement(pugi::xml_node& node)
{
    // Elements inside the channel do not match, so the channel stays current until its own element
    // is left.
    if (node == currentChannel_) {
        currentChannel_ = pugi::xml_node();
        currentChannelName_.clear();
    }
}

bool XMLImportResolver::parseSource(const std::string& text, Source& out) const
{
    // A text that is "${...}" as a whole becomes the expression, with no context; expandReference
    // takes its inside apart later. When parsing fails, out is left untouched.
    if (isEmbeddedReference(text)) {
        out = {"", text};
        return true;
    }
    std::optional<import_source::Parts> parts = import_source::bracketed(text);
    if (!parts)
        parts = import_source::split(text);
    if (!parts)
        return false;
    out = {std::string(parts->context), std::string(parts->expression)};
    return true;
}

bool XMLImportResolver::isPlaceholder(const std::string& text)
{
    return text == kCurrentParent || text == kCurrentChannel;
}

// Replaces one occurrence of the placeholder found. For a child of Ports, "X/$CURRENT_PARENT/Y"
// becomes "X/Ports/Y". $CURRENT_CHANNEL outside a channel stays in the text as it is.
std::string XMLImportResolver::substitutePlaceholders(const pugi::xml_node& node, const std::string& text) const
{
    const std::string name(import_source::findPlaceholder(text));
    if (name.empty())
        return text;
    std::string result = text;
    if (name == kCurrentParent)
        replaceFirst(result, name, node.parent().name());
    else if (name == kCurrentChannel && currentChannel_)
        replaceFirst(result, name, currentChannelName_);
    return result;
}

// Without evaluate the result is the expression with its placeholder filled in. With evaluate the
// embedded expression is run and its text spliced in: if "${B/C}" selects a node with the text
// "x", "A/${B/C}/D" becomes "A/x/D".
std::string XMLImportResolver::expandReference(const pugi::xml_node& node, const std::string& text, bool evaluate)
{
    std::string whole;
    std::string context;
    std::string inner;
    if (const std::optional<import_source::Embedded> embedded = import_source::findEmbedded(text)) {
        whole = embedded->whole;
        context = embedded->parts.context;
        inner = embedded->parts.expression;
    } else if (!evaluate) {
        inner = text;
    }
    inner = substitutePlaceholders(node, inner);
    if (!evaluate)
        return inner;
    pugi::xpath_node_set nodes;
    // When nothing was embedded, inner is empty and selectNodes refuses it, so the text comes back
    // unchanged and replaceFirst is never given an empty search string on that path.
    if (!selectNodes(context, node, inner, nodes))
        return text;
    std::string result = text;
    // selectNodes returns true only for a non-empty set, so the first node exists.
    replaceFirst(result, whole, xpugi::getDeepValue(nodes[0]));
    return result;
}

// Must build the same form as indexContext, or the child index would never match: "Lib" and "A/B"
// give "Lib:A/B".
std::string XMLImportResolver::cacheKey(const std::string& context, const std::string& expression)
{
    return context.empty() ? expression : context + ":" + expression;
}

// The warnings are written through the calling step's trace scope, which the parameter's
// name puts in front of the global one.
template <class Scope>
bool XMLImportResolver::compileAt(Scope& qorinTraceScope, const std::string& context, const pugi::xml_node& node,
                                  const std::string& xpath_expr, pugi::xml_node& start,
                                  std::optional<pugi::xpath_query>& query)
{
    // A fallback source that was never filled in has an empty expression and ends here, so callers
    // need not test for it.
    if (xpath_expr.empty())
        return false;
    // Without a context the expression is relative to the importing element itself; with one, to
    // the top node of the registered copy.
    start = context.empty() ? node : contextNode(context);
    if (!start) {
        QORIN_LOG_DEBUG("Warning: No context registered!");
        return false;
    }
    try {
        query.emplace(xpath_expr.c_str());
        return true;
    } catch (const pugi::xpath_exception& e) {
        const char* what = e.what();
        char address[48];
        std::snprintf(address, sizeof address, " (0x%p),", static_cast<const void*>(what));
        QORIN_RESOLVER_WARNING("Warning: xpath expression error!" + exprLine(xpath_expr) + " const char* e.what() = " +
                               (what != nullptr ? "'" + std::string(what) + "'" : std::string("*NA*")) + address);
        return false;
    }
}

bool XMLImportResolver::selectNodes(const std::string& context, const pugi::xml_node& node,
                                    const std::string& xpath_expr, pugi::xpath_node_set& out)
{
    QORIN_TRACE_SCOPE(4, " std::string context = '{}', std::string xpath_expr = '{}',", context, xpath_expr);
    pugi::xml_node start;
    std::optional<pugi::xpath_query> query;
    // The type is checked first because pugixml reports an error when a node set is asked of
    // another kind of query. Returning false also lets the caller go on to selectValue.
    if (!compileAt(qorinTraceScope, context, node, xpath_expr, start, query) ||
        query->return_type() != pugi::xpath_type_node_set)
        return false;
    chargeEvaluation(xpath_expr, start);
    out = query->evaluate_node_set(start);
    // An empty set counts as failure, which makes the caller try its next alternative.
    return !out.empty();
}

bool XMLImportResolver::selectValue(const std::string& context, const pugi::xml_node& node,
                                    const std::string& xpath_expr, std::string& out)
{
    QORIN_TRACE_SCOPE(4, " std::string context = '{}', std::string xpath_expr = '{}',", context, xpath_expr);
    pugi::xml_node start;
    std::optional<pugi::xpath_query> query;
    if (!compileAt(qorinTraceScope, context, node, xpath_expr, start, query))
        return false;
    const pugi::xpath_value_type type = query->return_type();
    // Boolean results are refused, and node sets belong to selectNodes.
    if (type != pugi::xpath_type_number && type != pugi::xpath_type_string)
        return false;
    chargeEvaluation(xpath_expr, start);
    std::string text;
    if (type == pugi::xpath_type_number) {
        char number[64];
        // Seventeen significant digits keep a double exactly: 3 prints as "3" and 0.1 as
        // "0.10000000000000001".
        std::snprintf(number, sizeof number, "%.17g", query->evaluate_number(start));
        text = number;
    } else {
        text = query->evaluate_string(start);
    }
    // An empty string result counts as not found, so a default source still gets its turn.
    if (text.empty())
        return false;
    out = std::move(text);
    return true;
}

bool XMLImportResolver::isTemporary(pugi::xml_node node) const
{
    // A node is temporary when it or one of its ancestors is registered; the climb ends at the
    // null parent above the document.
    for (; node; node = node.parent()) {
        for (const pugi::xml_node& temporary : temporaries_) {
            if (node == temporary)
                return true;
        }
    }
    return false;
}

void XMLImportResolver::remember(const std::string& context, const std::string& key, const pugi::xpath_node_set& nodes)
{
    // Only sources with a context are looked up again.
    if (context.empty())
        return;
    // Temporary nodes are removed once their import is done, and a cached handle to one would then
    // dangle. A single such entry keeps the whole set out of the cache.
    if (!temporaries_.empty()) {
        for (const pugi::xpath_node& entry : nodes) {
            // An attribute entry has a null node(), so the element that owns the attribute is
            // tested instead.
            if (isTemporary(entry.node() ? entry.node() : entry.parent()))
                return;
        }
    }
    cache_->storeNodeSet(key, nodes);
}

// Makes a twin of the selected node beside it, resolves the twin there so that relative
// expressions see the source's surroundings, and copies the result in front of the importing
// element. Both copies are charged: a subtree of 5 nodes without references costs 10.
pugi::xml_node XMLImportResolver::importNode(const pugi::xml_node& element, const pugi::xml_node& selected)
{
    spendCopy(selected);
    // The twin goes before the selected node, so a loop moving forward over the same siblings does
    // not come upon it.
    pugi::xml_node copy = selected.parent().insert_copy_before(selected, selected);
    if (!copy)
        return {};
    if (copy.type() == pugi::node_element) {
        const TemporaryScope scope(temporaries_, copy);
        copy = resolveCopy(selected, copy);
    }
    // Resolving may leave nothing, for example when a selected import expands to an empty set of
    // children.
    if (!copy)
        return {};
    // Set up only after resolveCopy, because that call may return a different node from the one it
    // was given. From here on the twin is removed on return and on an exception.
    struct RemoveCopy {
        pugi::xml_node copy;
        ~RemoveCopy() { copy.parent().remove_child(copy); }
    } removeCopy {copy};
    spendCopy(copy);
    // Inserting in front of the element keeps the order when several nodes are imported in turn.
    // The return value is made before removeCopy takes the twin away.
    return element.parent().insert_copy_before(copy, element);
}

// A selected "ImportFrom" element is expanded in its own document; only the first node it
// expands to remains. A failing resolution takes the temporary nodes away.
pugi::xml_node XMLImportResolver::resolveCopy(const pugi::xml_node& selected, pugi::xml_node copy)
{
    if (!isNamed(selected, kImportFrom)) {
        try {
            // The caller's removal guard does not exist yet at this point, so a failure has to
            // remove the twin here.
            resolve(copy);
        } catch (...) {
            copy.parent().remove_child(copy);
            throw;
        }
        return copy;
    }
    // Noted before the move, after which the copy's parent is the holder.
    pugi::xml_node parent = copy.parent();
    // Resolving an import replaces the node itself, so its handle cannot be used to find the
    // result. Inside a holder the result is simply the holder's first child.
    pugi::xml_node holder = parent.append_child("tmp");
    struct RemoveHolder {
        pugi::xml_node parent;
        pugi::xml_node holder;
        ~RemoveHolder() { parent.remove_child(holder); }
    } removeHolder {parent, holder};
    // Declared after removeHolder and so ended before it: the holder is unregistered first and
    // then removed.
    const TemporaryScope scope(temporaries_, holder);
    holder.append_move(copy);
    resolve(holder);
    const pugi::xml_node first = holder.first_child();
    // The result is moved out before the holder is deleted with what remains in it. Removing the
    // moved node is then up to importNode.
    return first ? parent.append_move(first) : pugi::xml_node();
}

// On return, element is the last node inserted, or null when none was. The result tells whether
// the set had entries, not whether something was inserted.
bool XMLImportResolver::replaceByNodeSet(pugi::xml_node& element, const pugi::xpath_node_set& nodes)
{
    pugi::xml_node last;
    for (const pugi::xpath_node& entry : nodes) {
        // Attribute entries have no node to copy and are passed over.
        if (!entry.node())
            continue;
        if (const pugi::xml_node inserted = importNode(element, entry.node()))
            last = inserted;
    }
    // Removed after the loop because it marks the insertion point for the copies.
    element.parent().remove_child(element);
    element = last;
    return !nodes.empty();
}

// Works like replaceByNodeSet on a range, which has to be walked to learn whether it holds
// anything. For a childless source the import disappears without a replacement.
bool XMLImportResolver::replaceByChildren(pugi::xml_node& element, const XMLImportResolverCache::ChildRange& children)
{
    pugi::xml_node last;
    bool iterated = false;
    for (const pugi::xml_node& child : children) {
        iterated = true;
        if (const pugi::xml_node inserted = importNode(element, child))
            last = inserted;
    }
    element.parent().remove_child(element);
    element = last;
    return iterated;
}

bool XMLImportResolver::replaceByText(pugi::xml_node& element, const std::string& text)
{
    // Charged before the tree is touched. Afterwards element is a text node, which ends the
    // current channel if the import stood in a channel's place.
    spendBytes(text.size());
    pugi::xml_node node = element.parent().insert_child_before(pugi::node_pcdata, element);
    node.set_value(text.c_str());
    element.parent().remove_child(element);
    element = node;
    return true;
}

// Tries the child index, the stored node sets, the primary source as nodes and as a value, then
// the default source in the same order. The first that succeeds replaces the element, and the
// reference follows to the replacement.
void XMLImportResolver::processImportFrom(pugi::xml_node& element)
{
    QORIN_TRACE_SCOPE(4, "void");
    // The comparison ignores case, and a missing attribute reads as an empty string, which means
    // not deferred. A deferred import stays in the tree until the final stage.
    if (!isFinalStage() && ::strcasecmp(element.attribute("Deferred").value(), "true") == 0)
        return;
    const pugi::xml_attribute src = element.attribute("src");
    if (!src)
        return;
    Source primary;
    Source fallback;
    if (!parseSource(src.value(), primary))
        return;
    const std::string defaultSrc = element.attribute("default-src").value();
    if (!defaultSrc.empty())
        parseSource(defaultSrc, fallback);
    // Has to be asked before the expansion, which may remove the "${" it looks for.
    const bool dynamic = primary.expression.find("${") != std::string::npos;
    primary.expression = expandReference(element, primary.expression, dynamic);
    if (primary.expression.empty())
        return;

    const std::string key = cacheKey(primary.context, primary.expression);
    // Without a context the result depends on where the importing element stands, so such a source
    // is never looked up in the cache.
    if (!primary.context.empty()) {
        switch (cache_->lookup(key)) {
        // A hit here imports the children of the element the key names, whereas a node set imports
        // the selected nodes themselves.
        case XMLImportResolverCache::ChildIndex:
            replaceByChildren(element, cache_->children(key));
            return;
        case XMLImportResolverCache::NodeSet:
            replaceByNodeSet(element, cache_->nodeSet(key));
            return;
        default:
            break;
        }
    }
    pugi::xpath_node_set nodes;
    std::string text;
    if (selectNodes(primary.context, element, primary.expression, nodes)) {
        if (!dynamic)
            remember(primary.context, key, nodes);
        replaceByNodeSet(element, nodes);
    } else if (selectValue(primary.context, element, primary.expression, text)) {
        // With default-src missing or unreadable, the fallback is empty and both of its tries
        // below fail in compileAt.
        replaceByText(element, text);
    } else if (selectNodes(fallback.context, element, fallback.expression, nodes)) {
        replaceByNodeSet(element, nodes);
    } else if (selectValue(fallback.context, element, fallback.expression, text)) {
        replaceByText(element, text);
    } else {
        // Without this strategy the unresolved element stays in the tree, where the second walk
        // can find it again.
        if (std::strcmp(element.attribute("strategy").value(), "ResolveAlways") == 0) {
            pugi::xml_node parent = element.parent();
            pugi::xml_node comment = parent.append_child(pugi::node_comment);
            comment.set_value("ImportFrom removed because ResolveAlways was active");
            parent.remove_child(element);
            element = comment;
        }
        QORIN_RESOLVER_WARNING("Warning: ProcessImportFrom returned empty nodeset!" + exprLine(primary.expression));
        retry_ = true;
    }
}

void XMLImportResolver::processAttributes(pugi::xml_node element)
{
    QORIN_TRACE_SCOPE(4, "void");
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        std::string name = attribute.name();
        // A name such as "value-Deferred" is left alone before the final stage; in that stage it
        // becomes "value", and the result is written under that name.
        if (const size_t deferred = name.find("-Deferred"); deferred != std::string::npos) {
            if (!isFinalStage())
                continue;
            name.erase(deferred, std::strlen("-Deferred"));
            attribute.set_name(name.c_str());
        }
        const std::string value = attribute.value();
        if (isPlaceholder(value)) {
            attribute.set_value(substitutePlaceholders(element, value).c_str());
            return;
        }
        if (!isReference(value))
            continue;
        Source source;
        if (!parseSource(value, source))
            return;
        const bool dynamic = source.expression.find("${") != std::string::npos;
        source.expression = expandReference(element, source.expression, dynamic);
        if (source.expression.empty())
            continue;

        const std::string key = cacheKey(source.context, source.expression);
        // The same rule as for elements: a source without a context skips the cache.
        const int cached = source.context.empty() ? XMLImportResolverCache::NotFound : cache_->lookup(key);
        std::string text;
        if (cached == XMLImportResolverCache::ChildIndex) {
            // An attribute can hold only text, so the children's texts are joined where an element
            // import would insert copies.
            text = joinedText(cache_->children(key));
        } else if (cached == XMLImportResolverCache::NodeSet) {
            text = joinedText(cache_->nodeSet(key));
        } else {
            pugi::xpath_node_set nodes;
            if (selectNodes(source.context, element, source.expression, nodes)) {
                remember(source.context, key, nodes);
                text = joinedText(nodes);
            } else if (!selectValue(source.context, element, source.expression, text)) {
                QORIN_RESOLVER_WARNING("Warning: processAttributes returned empty nodeset!" + exprLine(source.expression));
                retry_ = true;
                return;
            } else {
                // joinedText charges its own pieces, so only a computed value still has to be
                // charged.
                spendBytes(text.size());
            }
        }
        xpugi::setAttribute(element, name, text);
    }
}

// Counts descendants and not the node itself, so a lone "ImportFrom" element gives 0. The query is
// compiled on the first call and reused.
int XMLImportResolver::countImportFrom(const pugi::xml_node& node)
{
    static const pugi::xpath_query query("count(.//ImportFrom)");
    return static_cast<int>(query.evaluate_number(node));
}

// The expression is returned unchanged. A "//" in it makes XPath search whole subtrees, and the
// only effect here is a log line.
std::string updateRootPrefix(const std::string& xpath_expr)
{
    if (xpath_expr.find("//") != std::string::npos)
        QORIN_RESOLVER_WARNING("Warning: xpath performance warning in expression!" + exprLine(xpath_expr));
    return xpath_expr;
}
