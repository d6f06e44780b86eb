#pragma once

#include "qorin_api/top_level_api/src/xml_import_cache.h"
#include "qorin_api/top_level_api/src/xpath_document_size.h"
#include "uni/non_copyable.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace xpugi::Traversal::special {
class SteeredTreeWalker;
}

// Expands the "ImportFrom" elements and the attribute references of a subtree in place, from
// named context documents or from the subtree's own document. Built for one job: construct,
// register the contexts, resolve once, destroy. One thread at a time.
//
// Sources: "${ctx:expr}" (the embedded reference's text is the expression), "[ctx:expr]" or
// "ctx:expr", the context part optional (without it the expression is evaluated relative to
// the element). Expressions are XPath 1.0; they may hold one embedded reference and one of
// the placeholders "$CURRENT_PARENT" and "$CURRENT_CHANNEL".
class XMLImportResolver : uni::NonCopyable {
public:
    static constexpr int MaxDepth = 10;
    // Nodes that one resolve may copy, temporary copies included. Resolving a catalogue board's
    // documents copies under 15,000; with the bytes below, a resolve stays within some 64 MB.
    static constexpr size_t MaxImportedNodes = 500'000;
    // The work that the XPath evaluations of one resolve may do, as xpathEvaluationCost counts
    // it (each also holds no more than kMaxXPathEvaluationBytes at once). A source that selects
    // nothing costs as much as one that selects, and is evaluated anew wherever and in whichever
    // pass it is met, so nested imports multiply this work even where they copy little.
    // Resolving a catalogue board's documents is charged under 300,000: most sources are
    // answered from the cache.
    static constexpr size_t MaxVisitedNodes = 20'000'000;
    // Bytes of names and text that one resolve may create: copies, imported texts and
    // attribute values. A catalogue board's documents create under 200,000.
    static constexpr size_t MaxCreatedBytes = 16U << 20U;

    // mode 1: a final-stage resolver, which also resolves what is marked deferred.
    explicit XMLImportResolver(int mode, size_t nodeBudget = MaxImportedNodes, size_t visitBudget = MaxVisitedNodes,
                               size_t byteBudget = MaxCreatedBytes);
    ~XMLImportResolver();

    // Keeps a private copy of the node under the name. False for an empty node and for a name
    // registered already (the first registration stays).
    bool registerContext(const pugi::xml_node& node, const std::string& name);

    // Always true. A source that selects nothing leaves its element (and sets the retry flag,
    // after which every resolve walks its subtree twice). Throws std::runtime_error "Recursion
    // error in <parent>/<node>" when imports nest deeper than MaxDepth, which is also how a
    // cyclic reference ends; the document then stays partly expanded. Throws
    // std::runtime_error, with the document as before the call and an error logged, when the
    // imports would copy more nodes or create more bytes, or their sources walk more, than the
    // resolver's budgets.
    bool resolve(pugi::xml_node node);

    static bool isPlaceholder(const std::string& text);
    // The "ImportFrom" elements below the node.
    static int countImportFrom(const pugi::xml_node& node);

private:
    struct Source {
        std::string context;
        std::string expression;
    };
    class TemporaryScope;
    class Snapshot;
    struct Context {
        std::shared_ptr<pugi::xml_document> document;
        // Its measure for the XPath budget, taken at its first evaluation: the document holds
        // more than was registered only while temporaries_ stand in it.
        std::optional<XPathDocumentSize> size;
    };
    struct BudgetExceeded {
        const char* verb;
        size_t budget;
        const char* unit;
    };

    bool isFinalStage() const { return mode_ == 1; }

    void walk(pugi::xml_node& node);
    // Count nodes and bytes about to be created, or the work of an evaluation about to run;
    // throw BudgetExceeded past their budget.
    void spend(size_t nodes);
    void spendBytes(size_t bytes);
    void spendCopy(const pugi::xml_node& node);
    void chargeEvaluation(const std::string& xpath_expr, const pugi::xml_node& start);
    XPathDocumentSize documentSize(const pugi::xml_node& start);
    template <class Range>
    std::string joinedText(const Range& nodes);

    void enterElement(pugi::xml_node& node);
    void leaveElement(pugi::xml_node& node);
    void processImportFrom(pugi::xml_node& element);
    void processAttributes(pugi::xml_node element);

    bool parseSource(const std::string& text, Source& out) const;
    std::string expandReference(const pugi::xml_node& node, const std::string& text, bool evaluate);
    std::string substitutePlaceholders(const pugi::xml_node& node, const std::string& text) const;
    pugi::xml_node contextNode(const std::string& name) const;
    static std::string cacheKey(const std::string& context, const std::string& expression);

    // The start node and the compiled query; false when there is none, with a warning for a
    // missing context or an expression that does not compile.
    template <class Scope>
    bool compileAt(Scope& qorinTraceScope, const std::string& context, const pugi::xml_node& node,
                   const std::string& xpath_expr, pugi::xml_node& start, std::optional<pugi::xpath_query>& query);
    bool selectNodes(const std::string& context, const pugi::xml_node& node, const std::string& xpath_expr,
                     pugi::xpath_node_set& out);
    bool selectValue(const std::string& context, const pugi::xml_node& node, const std::string& xpath_expr,
                     std::string& out);
    // Stores a selection for later references with the same key, unless it holds nodes that
    // exist only for the moment (temporary copies), which would leave the cache dangling.
    void remember(const std::string& context, const std::string& key, const pugi::xpath_node_set& nodes);
    bool isTemporary(pugi::xml_node node) const;

    bool replaceByNodeSet(pugi::xml_node& element, const pugi::xpath_node_set& nodes);
    bool replaceByChildren(pugi::xml_node& element, const XMLImportResolverCache::ChildRange& children);
    bool replaceByText(pugi::xml_node& element, const std::string& text);
    // Inserts a resolved copy of one selected node before the element; the copy, or empty.
    pugi::xml_node importNode(const pugi::xml_node& element, const pugi::xml_node& selected);
    pugi::xml_node resolveCopy(const pugi::xml_node& selected, pugi::xml_node copy);

    std::shared_ptr<XMLImportResolverCache> cache_;
    std::map<std::string, Context> contexts_;
    std::unique_ptr<xpugi::Traversal::special::SteeredTreeWalker> walker_;
    int depth_ = 0;
    pugi::xml_node currentChannel_;
    // Kept by value: the channel element may be replaced while its descendants are walked.
    std::string currentChannelName_;
    int mode_;
    size_t nodeBudget_;
    size_t nodesCopied_ = 0;
    size_t visitBudget_;
    size_t nodesVisited_ = 0;
    size_t byteBudget_;
    size_t bytesCreated_ = 0;
    bool retry_ = false;
    // Copies that stand in the context documents while they are resolved.
    std::vector<pugi::xml_node> temporaries_;
};

// Answers the expression unchanged; warns when it holds "//".
std::string updateRootPrefix(const std::string& xpath_expr);
