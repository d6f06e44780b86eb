#pragma once

// The order of a node set that costs pugixml's sort the most, found as McIlroy's adversary ("A
// Killer Adversary for Quicksort") finds it: the sort is run on entries of no value yet, and a
// comparison of two such entries gives one of them the next value, the one that is not the pivot
// candidate. pugixml 1.13 sorts a set it does not know in order by a quicksort that takes the
// median of the first, middle and last entry as its pivot, partitions in three (< = >), loops on
// the larger part and sorts parts of 16 entries or fewer by insertion; the copy below makes its
// comparisons in its order. A union that names a tree's leaves in the order found costs
// pugixml n n / 4 comparisons where a random order costs n log n.

#include "qorin_api/top_level_api/src/test/xpath_order_sort.h"
#include "xml_wrapper/xpugi_document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xpath_sort_adversary {

using Less = std::function<bool(size_t, size_t)>;

// pugixml's sort, as the copy of it counts it (xpath_order_sort.h).
inline void pugixmlSort(size_t* begin, size_t* end, const Less& less)
{
    xpath_order_sort::quicksort(begin, end, less);
}

// The document order ranks of n entries, in the order that costs the sort the most.
inline std::vector<size_t> worstOrder(size_t n)
{
    std::vector<size_t> value(n, n); // n: no value yet
    size_t next = 0;
    size_t candidate = 0;
    const Less less = [&](size_t x, size_t y) {
        if (value[x] == n && value[y] == n)
            value[x == candidate ? x : y] = next++;
        if (value[x] == n)
            candidate = x;
        else if (value[y] == n)
            candidate = y;
        return value[x] < value[y];
    };
    std::vector<size_t> entries(n);
    std::iota(entries.begin(), entries.end(), 0);
    pugixmlSort(entries.data(), entries.data() + n, less);
    // Entries still without a value met none but valued ones: any order among them does.
    for (size_t& rank : value)
        if (rank == n)
            rank = next++;
    return value;
}

// The same for two runs, the first `a` entries and the rest, each in document order as the union
// of two sets that predicates cut from a name's elements stands: the adversary held to the orders
// the runs allow. What is known of the interleaving is, for each entry i of the first run, how
// many entries of the second come before it (nondecreasing in i), within [lo, hi]; a comparison of
// entries of the two runs not yet decided makes the pivot candidate the smaller, and narrows.
inline std::vector<size_t> twoRunWorstOrder(size_t n, size_t a)
{
    const size_t b = n - a;
    std::vector<size_t> lo(a, 0);
    std::vector<size_t> hi(a, b);
    size_t candidate = n;
    const Less less = [&](size_t x, size_t y) {
        if ((x < a) == (y < a))
            return x < y;
        const size_t i = x < a ? x : y;
        const size_t j = (x < a ? y : x) - a;
        bool firstRunLess = hi[i] <= j; // ... the first run's entry before the second's
        if (!firstRunLess && lo[i] <= j) {
            const bool xSmaller = x == candidate || y != candidate;
            firstRunLess = x < a ? xSmaller : !xSmaller;
            if (firstRunLess)
                for (size_t k = i + 1; k-- > 0 && hi[k] > j;)
                    hi[k] = j;
            else
                for (size_t k = i; k < a && lo[k] < j + 1; ++k)
                    lo[k] = j + 1;
        }
        const bool xLess = x < a ? firstRunLess : !firstRunLess;
        candidate = xLess ? x : y;
        return xLess;
    };
    std::vector<size_t> entries(n);
    std::iota(entries.begin(), entries.end(), 0);
    pugixmlSort(entries.data(), entries.data() + n, less);
    std::vector<size_t> rank(n);
    for (size_t i = 0, j = 0, next = 0; i < a || j < b; ++next) {
        if (i < a && (j >= lo[i] || j >= b))
            rank[i++] = next;
        else
            rank[a + j++] = next;
    }
    return rank;
}

inline std::vector<size_t> randomOrder(size_t n)
{
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937_64(1));
    return order;
}

// The comparisons the sort makes of entries in that order.
inline size_t comparisonsOf(std::vector<size_t> order)
{
    size_t comparisons = 0;
    pugixmlSort(order.data(), order.data() + order.size(), [&comparisons](size_t x, size_t y) {
        ++comparisons;
        return x < y;
    });
    return comparisons;
}

// The turns of the loops of pugixml's comparison of the document order of two nodes
// (document_order_comparator, for nodes not parsed in place): along the attributes of one
// element, up the tree from both nodes to where their paths meet, and along the siblings there
// from both at once until one meets the other or the later one's list ends.
inline size_t orderSteps(const pugi::xpath_node& lhs, const pugi::xpath_node& rhs)
{
    size_t steps = 0;
    pugi::xml_node ln = lhs.node();
    pugi::xml_node rn = rhs.node();
    if (lhs.attribute() && rhs.attribute()) {
        if (lhs.parent() == rhs.parent()) {
            for (pugi::xml_attribute a = lhs.attribute(); a && a != rhs.attribute(); a = a.next_attribute())
                ++steps;
            return steps + 1;
        }
        ln = lhs.parent();
        rn = rhs.parent();
    } else if (lhs.attribute()) {
        if (lhs.parent() == rhs.node())
            return steps;
        ln = lhs.parent();
    } else if (rhs.attribute()) {
        if (rhs.parent() == lhs.node())
            return steps;
        rn = rhs.parent();
    }
    if (ln == rn)
        return steps;
    const auto siblings = [&steps](pugi::xml_node l, pugi::xml_node r) {
        if (!l.parent())
            return steps;
        for (pugi::xml_node ls = l, rs = r; ls && rs && ls != r && rs != l; ls = ls.next_sibling(), rs = rs.next_sibling())
            ++steps;
        return steps + 1;
    };
    pugi::xml_node lp = ln;
    pugi::xml_node rp = rn;
    for (; lp && rp && lp.parent() != rp.parent(); lp = lp.parent(), rp = rp.parent())
        ++steps;
    if (lp && rp)
        return siblings(lp, rp);
    for (; lp; lp = lp.parent(), ln = ln.parent())
        ++steps;
    for (; rp; rp = rp.parent(), rn = rn.parent())
        ++steps;
    if (ln == rn)
        return steps;
    for (; ln.parent() != rn.parent(); ln = ln.parent(), rn = rn.parent())
        ++steps;
    return siblings(ln, rn);
}

// What pugixml's ordering of the nodes costs, standing in that order: its pass over neighbours,
// then (in no order) its sort, each comparison with the steps it takes.
struct OrderWork {
    size_t comparisons = 0;
    size_t steps = 0;
};

inline OrderWork orderWork(const std::vector<pugi::xpath_node>& nodes, const std::vector<size_t>& order)
{
    OrderWork work;
    // An attribute comes before itself: the loop that looks for the second from the first finds it.
    const Less less = [&](size_t x, size_t y) {
        ++work.comparisons;
        work.steps += orderSteps(nodes[x], nodes[y]);
        return x < y || (x == y && nodes[x].attribute());
    };
    std::vector<size_t> entries = order;
    xpath_order_sort::sortUnknownOrder(entries.data(), entries.data() + entries.size(), less);
    return work;
}

// The document order of every node and attribute.
inline std::unordered_map<const void*, size_t> documentOrder(const pugi::xml_document& document)
{
    std::unordered_map<const void*, size_t> order {{document.internal_object(), 0}};
    struct Walker : pugi::xml_tree_walker {
        std::unordered_map<const void*, size_t>& order;
        explicit Walker(std::unordered_map<const void*, size_t>& o) : order(o) {}
        bool for_each(pugi::xml_node& node) override
        {
            order.emplace(node.internal_object(), order.size());
            for (const pugi::xml_attribute& attribute : node.attributes())
                order.emplace(attribute.internal_object(), order.size());
            return true;
        }
    } walker(order);
    pugi::xml_document& walked = const_cast<pugi::xml_document&>(document);
    walked.traverse(walker);
    return order;
}

// The entries of a node set as pugixml builds it, by their document order.
inline std::vector<size_t> ranksOf(const pugi::xpath_node_set& nodes, const std::unordered_map<const void*, size_t>& order)
{
    std::vector<size_t> ranks;
    for (const pugi::xpath_node& node : nodes)
        ranks.push_back(order.at(node.attribute() ? static_cast<const void*>(node.attribute().internal_object())
                                                  : static_cast<const void*>(node.node().internal_object())));
    return ranks;
}

// What pugixml's ordering of a node set standing as it built it costs: its entries indexed by
// their document order for the comparisons, and the ranks in the order built.
inline OrderWork orderWorkOf(const pugi::xpath_node_set& nodes,
                              const std::unordered_map<const void*, size_t>& order)
{
    std::vector<size_t> ranks = ranksOf(nodes, order);
    std::vector<size_t> byRank(ranks);
    std::sort(byRank.begin(), byRank.end());
    std::unordered_map<size_t, size_t> index;
    for (size_t i = 0; i < byRank.size(); ++i)
        index[byRank[i]] = i;
    std::vector<pugi::xpath_node> inOrder(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        inOrder[index[ranks[i]]] = nodes[i];
    for (size_t& rank : ranks)
        rank = index[rank];
    return orderWork(inOrder, ranks);
}

// The union of the paths of the ranks from..to in that order, nested in halves so that neither
// the text's parentheses nor pugixml's evaluation go deeper than log2(n).
inline void appendUnion(std::string& text, const std::vector<size_t>& order, size_t from, size_t to,
                        const std::function<std::string(size_t)>& pathOf)
{
    if (to - from == 1) {
        text += pathOf(order[from]);
        return;
    }
    const size_t middle = from + (to - from) / 2;
    text += '(';
    appendUnion(text, order, from, middle, pathOf);
    text += ")|(";
    appendUnion(text, order, middle, to, pathOf);
    text += ')';
}

// "(U)[1]", U the union of the paths of the ranks in that order.
inline std::string firstOfUnion(const std::vector<size_t>& order, const std::function<std::string(size_t)>& pathOf)
{
    std::string text = "(";
    appendUnion(text, order, 0, order.size(), pathOf);
    text += ")[1]";
    return text;
}

// A root of `a` elements "a" of `b` elements "b" of `c` leaves "c", built node by node as a
// client's merge leaves a tree (the names apart from a parse buffer, so that pugixml compares the
// order of two nodes by walking up to where their paths meet and along the siblings there).
struct LeafTree {
    size_t a;
    size_t b;
    size_t c;

    size_t leaves() const { return a * b * c; }

    xpugi::DocumentPtr build() const
    {
        xpugi::DocumentPtr document = xpugi::newDocument();
        pugi::xml_node root = document->append_child("SerialNumber");
        for (size_t i = 0; i < a; ++i) {
            pugi::xml_node branch = root.append_child("a");
            for (size_t j = 0; j < b; ++j) {
                pugi::xml_node twig = branch.append_child("b");
                for (size_t k = 0; k < c; ++k)
                    twig.append_child("c");
            }
        }
        return document;
    }

    // The path of the leaf of that rank in document order.
    std::string path(size_t rank) const
    {
        std::string text = "/*/a[";
        text += std::to_string(rank / (b * c) + 1);
        text += "]/b[";
        text += std::to_string(rank / c % b + 1);
        text += "]/c[";
        text += std::to_string(rank % c + 1);
        text += ']';
        return text;
    }

    // "(U)[1]" of the first n leaves, worst order or random.
    std::string firstOfLeaves(size_t n, bool worst) const
    {
        return firstOfUnion(worst ? worstOrder(n) : randomOrder(n), [this](size_t rank) { return path(rank); });
    }
};

} // namespace xpath_sort_adversary
