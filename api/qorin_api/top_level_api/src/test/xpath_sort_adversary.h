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
