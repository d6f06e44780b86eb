#pragma once

// The memory of one XPath evaluation in a child process (xpath_child_evaluation.h). Once it is
// installed, pugixml allocates from here: the child calls no malloc, whose lock another thread
// may have held at the fork, and what the evaluation holds at once is counted, in the blocks
// given out, so that the child ends where it would hold more than its limit. The room is
// reserved by the parent before the fork and given back when the arena goes; a page costs
// memory only in the child, once written, and a large block given back returns its pages.

#include "uni/reserved_bytes.h"

#include <array>
#include <cstddef>

class XPathChildArena {
public:
    using Exhausted = void (*)(void* context);

    explicit XPathChildArena(size_t limit);
    XPathChildArena(const XPathChildArena&) = delete;
    XPathChildArena& operator=(const XPathChildArena&) = delete;

    // In the child: pugixml allocates from here from now on; `exhausted` is called, and must
    // not return, where an allocation would pass the limit.
    void install(Exhausted exhausted, void* context);

    void* allocate(size_t bytes);
    // A block from before the fork stays where it is: the child never gives it back.
    void deallocate(void* block);

    size_t held() const { return held_; }

    // For standard containers the evaluation's results are gathered in.
    template <typename T> struct Allocator {
        using value_type = T;
        XPathChildArena* arena;
        template <typename U> Allocator(const Allocator<U>& other) : arena(other.arena) {}
        explicit Allocator(XPathChildArena& owner) : arena(&owner) {}
        T* allocate(size_t count) { return static_cast<T*>(arena->allocate(count * sizeof(T))); }
        void deallocate(T* block, size_t) { arena->deallocate(block); }
        template <typename U> bool operator==(const Allocator<U>& other) const { return arena == other.arena; }
    };

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // Four sizes to each power of two: a block is at most a quarter larger than asked for.
    static constexpr size_t kClasses = 4 * 64;

    [[noreturn]] void exhaust();

    uni::ReservedBytes room_;
    size_t limit_;
    size_t used_ = 0;
    size_t held_ = 0;
    std::array<FreeBlock*, kClasses> free_ {};
    Exhausted exhausted_ = nullptr;
    void* exhaustedContext_ = nullptr;
};
