#include "qorin_api/top_level_api/src/xpath_sort_probe.h"

#include "qorin_api/top_level_api/src/xpath_order_count.h"
#include "qorin_api/top_level_api/src/xpath_tokens.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace xpath_sort_probe {

constexpr size_t kSaturated = std::numeric_limits<size_t>::max();

using Tokens = std::vector<XPathLexeme>;
using Range = std::pair<size_t, size_t>; // tokens [first, second)

int nestingChange(XPathToken kind)
{
    switch (kind) {
    case XPathToken::openParen:
    case XPathToken::function:
    case XPathToken::nodeType:
    case XPathToken::openBracket: return 1;
    case XPathToken::closeParen:
    case XPathToken::closeBracket: return -1;
    default: return 0;
    }
}

// The token that closes what the token at `at` opens.
size_t closing(const Tokens& tokens, size_t at)
{
    int depth = 0;
    for (size_t i = at; i < tokens.size(); ++i) {
        depth += nestingChange(tokens[i].kind);
        if (depth == 0)
            return i;
    }
    return tokens.size();
}

// Without the parentheses around the whole, which pugixml's parser drops.
Range unwrapped(const Tokens& tokens, Range range)
{
    while (range.second - range.first >= 2 && tokens[range.first].kind == XPathToken::openParen &&
           closing(tokens, range.first) == range.second - 1)
        range = {range.first + 1, range.second - 1};
    return range;
}

// The branches of a union: split at "|" outside brackets and parentheses.
std::vector<Range> branchesOf(const Tokens& tokens, Range range)
{
    std::vector<Range> branches;
    int depth = 0;
    size_t from = range.first;
    for (size_t i = range.first; i < range.second; ++i) {
        depth += nestingChange(tokens[i].kind);
        if (depth == 0 && tokens[i].kind == XPathToken::pipe) {
            branches.emplace_back(from, i);
            from = i + 1;
        }
    }
    branches.emplace_back(from, range.second);
    return branches;
}

bool isFunction(const Tokens& tokens, size_t at, std::string_view name)
{
    return tokens[at].kind == XPathToken::function && tokens[at].text == name &&
           tokens[at + 1].kind == XPathToken::closeParen;
}

// What pugixml's compiler takes a predicate (its expression, within the brackets) for: a constant,
// which it applies to the set whole (a number or last(); "position() = " before one is dropped, as
// are parentheses), and of them the number 1, which has the set evaluated for its first node.
struct Constant {
    bool constant = false;
    bool one = false;
};

Constant constantOf(const Tokens& tokens, Range range)
{
    range = unwrapped(tokens, range);
    if (range.second - range.first >= 3 && isFunction(tokens, range.first, "position") &&
        tokens[range.first + 2].kind == XPathToken::equal)
        range = unwrapped(tokens, {range.first + 3, range.second});
    if (range.second - range.first == 1 && tokens[range.first].kind == XPathToken::number)
        return {true, std::strtod(std::string(tokens[range.first].text).c_str(), nullptr) == 1.0};
    return {range.second - range.first == 2 && isFunction(tokens, range.first, "last"), false};
}

// Whether a step gives the same nodes in the evaluation for the first node as in the whole one:
// along a reverse axis, to the parent or the node itself (below "//" self:: is merged into
// descendant-or-self::), to an attribute of a name (pugixml stops at the first however evaluated),
// or where its last predicate is a constant, which pugixml applies to what the step gives whole.
bool stepGivesAlike(const Tokens& tokens, Range step, bool belowDoubleSlash)
{
    size_t at = step.first;
    const XPathToken first = tokens[at].kind;
    if (first == XPathToken::dotDot)
        return true;
    if (first == XPathToken::dot)
        return !belowDoubleSlash;
    std::string_view axis = "child";
    if (first == XPathToken::at) {
        axis = "attribute";
        ++at;
    } else if (first == XPathToken::axis) {
        axis = tokens[at].text;
        ++at;
    }
    if (axis == "ancestor" || axis == "ancestor-or-self" || axis == "preceding" || axis == "preceding-sibling" ||
        axis == "parent")
        return true;
    if (axis == "self")
        return !belowDoubleSlash;
    if (axis == "attribute" && tokens[at].kind == XPathToken::name && !tokens[at].text.ends_with('*'))
        return true;
    if (axis == "namespace" || at >= step.second)
        return false;
    at = tokens[at].kind == XPathToken::nodeType ? closing(tokens, at) + 1 : at + 1;
    Range last {0, 0};
    while (at < step.second && tokens[at].kind == XPathToken::openBracket) {
        const size_t close = closing(tokens, at);
        last = {at + 1, close};
        at = close + 1;
    }
    return last.second > last.first && constantOf(tokens, last).constant;
}

bool givesAlike(const Tokens& tokens, Range range);

// A branch of a union: a path (its last step decides), a union in parentheses, or "/".
bool branchGivesAlike(const Tokens& tokens, Range branch)
{
    const Range inner = unwrapped(tokens, branch);
    if (inner != branch)
        return givesAlike(tokens, inner);
    size_t slash = branch.second;
    int depth = 0;
    for (size_t i = branch.first; i < branch.second; ++i) {
        depth += nestingChange(tokens[i].kind);
        if (depth == 0 && (tokens[i].kind == XPathToken::slash || tokens[i].kind == XPathToken::doubleSlash))
            slash = i;
    }
    if (slash == branch.second)
        return startsXPathStep(tokens[branch.first].kind) && stepGivesAlike(tokens, branch, false);
    if (slash + 1 == branch.second)
        return slash == branch.first && tokens[slash].kind == XPathToken::slash;
    return stepGivesAlike(tokens, {slash + 1, branch.second}, tokens[slash].kind == XPathToken::doubleSlash);
}

// Whether the set's evaluation for its first node gives what its whole evaluation gives; a filter
// or a function among the branches is taken to differ.
bool givesAlike(const Tokens& tokens, Range range)
{
    for (const Range& branch : branchesOf(tokens, unwrapped(tokens, range)))
        if (branch.first >= branch.second || !branchGivesAlike(tokens, branch))
            return false;
    return true;
}

// Whether every branch is a path from the root: the set is the same from every context.
bool fromRoot(const Tokens& tokens, Range range)
{
    for (const Range& branch : branchesOf(tokens, unwrapped(tokens, range))) {
        if (branch.first >= branch.second)
            return false;
        const Range inner = unwrapped(tokens, branch);
        if (inner != branch ? !fromRoot(tokens, inner)
                            : tokens[branch.first].kind != XPathToken::slash &&
                                  tokens[branch.first].kind != XPathToken::doubleSlash)
            return false;
    }
    return true;
}

// A sort to count: its filter's primary, and the static charge of evaluating that alone.
struct Probe {
    const XPathSortSite* site;
    std::string primary;
    size_t evaluation;
};

// The sorts that no other one holds or is held by; their sites stand in the text as parentheses
// do, within each other or apart.
std::vector<const XPathSortSite*> apart(const std::vector<XPathSortSite>& sorts)
{
    std::vector<const XPathSortSite*> sites;
    for (const XPathSortSite& site : sorts)
        sites.push_back(&site);
    std::sort(sites.begin(), sites.end(), [](const XPathSortSite* a, const XPathSortSite* b) {
        return a->begin != b->begin ? a->begin < b->begin : a->end > b->end;
    });
    std::vector<const XPathSortSite*> kept;
    size_t reached = 0; // the end of the sites so far
    for (size_t i = 0; i < sites.size(); ++i) {
        const bool held = i > 0 && sites[i]->end <= reached;
        const bool holds = i + 1 < sites.size() && sites[i + 1]->begin < sites[i]->end;
        reached = std::max(reached, sites[i]->end);
        if (!held && !holds)
            kept.push_back(sites[i]);
    }
    return kept;
}

// The predicate that starts at `at` (after blanks), to its closing bracket; empty where there is none.
std::string_view predicateAt(std::string_view expression, size_t at)
{
    at = std::min(expression.find_first_not_of(" \t\r\n", at), expression.size());
    if (at >= expression.size() || expression[at] != '[')
        return {};
    int depth = 0;
    for (size_t i = at; i < expression.size(); ++i) {
        const char c = expression[i];
        if (c == '\'' || c == '"') {
            i = expression.find(c, i + 1);
            if (i == std::string_view::npos)
                return {};
        } else if (c == '[') {
            ++depth;
        } else if (c == ']' && --depth == 0) {
            return expression.substr(at, i + 1 - at);
        }
    }
    return {};
}

// The sorts that can be counted, and where counting one may lower the charge.
std::vector<Probe> probesOf(std::string_view expression, const std::vector<XPathSortSite>& sorts)
{
    std::vector<Probe> probes;
    for (const XPathSortSite* site : apart(sorts)) {
        if (site->work == 0 || site->evals == 0)
            continue;
        std::string primary(expression.substr(site->begin + 1, site->end - site->begin - 2));
        const Tokens tokens = xpathTokens(primary);
        const Range whole {0, tokens.size() - 1};
        if (!site->fromQueryContext && !fromRoot(tokens, whole))
            continue;
        const Tokens predicate = xpathTokens(predicateAt(expression, site->end));
        if (predicate.size() < 3 || predicate[0].kind != XPathToken::openBracket)
            continue;
        if (constantOf(predicate, {1, predicate.size() - 2}).one && !givesAlike(tokens, whole))
            continue;
        // Each evaluation of a set that does not depend on the context does the same.
        const size_t evaluation = site->primaryWork / site->evals + (site->primaryWork % site->evals != 0 ? 1 : 0);
        if (evaluation >= site->work)
            continue;
        probes.push_back({site, std::move(primary), evaluation});
    }
    std::sort(probes.begin(), probes.end(), [](const Probe& a, const Probe& b) { return a.site->work > b.site->work; });
    return probes;
}

} // namespace xpath_sort_probe

size_t probedXPathWork(std::string_view expression, const pugi::xml_node& context, const XPathCost& cost,
                       const std::vector<XPathSortSite>& sorts, size_t budget)
{
    using namespace xpath_sort_probe;
    if (cost.work <= budget || cost.work == kSaturated || cost.bytes > kMaxXPathEvaluationBytes)
        return cost.work;
    expression = expression.substr(0, expression.find('\0'));
    const std::vector<Probe> probes = probesOf(expression, sorts);
    if (probes.empty())
        return cost.work;
    // The static charge without the sorts counted, with the evaluations ahead.
    size_t work = cost.work;
    for (const Probe& probe : probes)
        work = saturatingAdd(work - probe.site->work, probe.evaluation);
    for (const Probe& probe : probes) {
        if (work > budget)
            return work;
        std::optional<pugi::xpath_query> query;
        try {
            query.emplace(probe.primary.c_str());
        } catch (const pugi::xpath_exception&) {
            return cost.work;
        }
        if (query->return_type() != pugi::xpath_type_node_set)
            return cost.work;
        const XPathOrderWork counted =
            countXPathOrderWork(query->evaluate_node_set(context), (budget - work) / probe.site->evals);
        work = saturatingAdd(work, saturatingMultiply(counted.work, probe.site->evals));
    }
    return work;
}
