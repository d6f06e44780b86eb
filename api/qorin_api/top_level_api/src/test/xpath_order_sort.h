#pragma once

// pugixml 1.13's ordering of a node set it does not know to be in document order (xpath_sort):
// a pass over neighbours that finds the set in order or in reverse (xpath_get_order), and where it
// is in neither, a quicksort that takes the median of the first, middle and last entry as its
// pivot, partitions in three (< = >), loops on the larger part and sorts parts of 16 entries or
// fewer by insertion. Written from its algorithm and comparing in its order, so that a count of
// the comparisons made here is the count pugixml makes on the same entries. `less` is called as
// pugixml calls its comparison, the pivot against itself among the rest.

#include <cstddef>
#include <utility>

namespace xpath_order_sort {

template <typename T, typename Less> void insertionSort(T* begin, T* end, Less& less)
{
    if (begin == end)
        return;
    for (T* it = begin + 1; it != end; ++it) {
        const T held = *it;
        T* hole = it;
        for (; hole > begin && less(held, *(hole - 1)); --hole)
            *hole = *(hole - 1);
        *hole = held;
    }
}

template <typename T, typename Less> void quicksort(T* begin, T* end, Less& less)
{
    while (end - begin > 16) {
        // The median of three, found by swapping the pointers to them, not the entries.
        T* first = begin;
        T* middle = begin + (end - begin) / 2;
        T* last = end - 1;
        if (less(*middle, *first))
            std::swap(middle, first);
        if (less(*last, *middle))
            std::swap(last, middle);
        if (less(*middle, *first))
            std::swap(middle, first);
        const T pivot = *middle;
        // Partition into = < ? >, then the equal entries between the others.
        T* equal = begin;
        T* lower = begin;
        T* greater = end;
        while (lower < greater) {
            if (less(*lower, pivot))
                ++lower;
            else if (*lower == pivot)
                std::swap(*equal++, *lower++);
            else
                std::swap(*lower, *--greater);
        }
        T* equalBegin = greater;
        for (T* it = begin; it != equal; ++it)
            std::swap(*it, *--equalBegin);
        if (equalBegin - begin > end - greater) {
            quicksort(greater, end, less);
            end = equalBegin;
        } else {
            quicksort(begin, equalBegin, less);
            begin = greater;
        }
    }
    insertionSort(begin, end, less);
}

enum class SetOrder { sorted, reversed, unsorted };

// The pass: the first two entries' order, then each neighbour pair until one disagrees.
template <typename T, typename Less> SetOrder orderOf(const T* begin, const T* end, Less& less)
{
    if (end - begin < 2)
        return SetOrder::sorted;
    const bool first = less(begin[0], begin[1]);
    for (const T* it = begin + 1; it + 1 < end; ++it)
        if (less(it[0], it[1]) != first)
            return SetOrder::unsorted;
    return first ? SetOrder::sorted : SetOrder::reversed;
}

// What xpath_sort does with a set it does not know in order: the pass, and the sort where the
// pass finds neither order (a set in reverse is reversed, with no comparison).
template <typename T, typename Less> void sortUnknownOrder(T* begin, T* end, Less& less)
{
    if (orderOf(begin, end, less) == SetOrder::unsorted)
        quicksort(begin, end, less);
}

} // namespace xpath_order_sort
