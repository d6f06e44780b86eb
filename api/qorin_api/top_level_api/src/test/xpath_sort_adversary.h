#pragma once

// The order of a node set that costs pugixml's sort the most, found as McIlroy's adversary ("A
// Killer Adversary for Quicksort") finds it: the sort is run on entries of no value yet, and a
// comparison of two such entries gives one of them the next value, the one that is not the pivot
// candidate. pugixml 1.13 sorts a set it does not know in order by a quicksort that takes the
// median of the first, middle and last entry as its pivot, partitions in three (< = >), loops on
// the larger part and sorts parts of 16 entries or fewer by insertion; the copy below makes its
// comparisons in its order. A union that names a tree's leaves in the order found costs
// pugixml n n / 4 comparisons where a random order costs n log n.

#include "xml_wrapper/xpugi_document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace xpath_sort_adversary {

using Less = std::function<bool(size_t, size_t)>;

inline void insertionSort(size_t* begin, size_t* end, const Less& less)
{
    for (size_t* it = begin + (begin == end ? 0 : 1); it < end; ++it) {
        const size_t held = *it;
        size_t* hole = it;
        for (; hole > begin && less(held, *(hole - 1)); --hole)
            *hole = *(hole - 1);
        *hole = held;
    }
}

inline void pugixmlSort(size_t* begin, size_t* end, const Less& less)
{
    while (end - begin > 16) {
        // The median of three, found by swapping the pointers to them, not the entries.
        size_t* first = begin;
        size_t* middle = begin + (end - begin) / 2;
        size_t* last = end - 1;
        if (less(*middle, *first))
            std::swap(middle, first);
        if (less(*last, *middle))
            std::swap(last, middle);
        if (less(*middle, *first))
            std::swap(middle, first);
        const size_t pivot = *middle;
        // Partition into = < ? >, then the equal entries between the others.
        size_t* equal = begin;
        size_t* lower = begin;
        size_t* greater = end;
        while (lower < greater) {
            if (less(*lower, pivot))
                ++lower;
            else if (*lower == pivot)
                std::swap(*equal++, *lower++);
            else
                std::swap(*lower, *--greater);
        }
        size_t* equalBegin = greater;
        for (size_t* it = begin; it != equal; ++it)
            std::swap(*it, *--equalBegin);
        if (equalBegin - begin > end - greater) {
            pugixmlSort(greater, end, less);
            end = equalBegin;
        } else {
            pugixmlSort(begin, equalBegin, less);
            begin = greater;
        }
    }
    insertionSort(begin, end, less);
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
    const Less less = [&](size_t x, size_t y) {
        ++work.comparisons;
        work.steps += orderSteps(nodes[x], nodes[y]);
        return x < y;
    };
    std::vector<size_t> entries = order;
    if (entries.size() < 2)
        return work;
    // The pass stops at the first neighbours that disagree with the first two.
    const bool first = less(entries[0], entries[1]);
    size_t i = 2;
    while (i < entries.size() && less(entries[i - 1], entries[i]) == first)
        ++i;
    if (i < entries.size())
        pugixmlSort(entries.data(), entries.data() + entries.size(), less);
    return work;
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
