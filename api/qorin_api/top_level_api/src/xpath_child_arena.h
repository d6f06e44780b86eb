#pragma once

// The memory of the XPath evaluations in a child process (xpath_child_evaluation.h), made by the
// child itself as it goes: nothing is reserved for it before the fork, so that a program whose
// address space is limited to its own size and a little more than the child's limit answers as
// any other. Once it is installed, pugixml allocates from here: the child calls no malloc, whose
// lock another thread may have held at the fork, and what the child maps is counted, so that it
// ends where it would map more than its limit. Small blocks are cut from chunks by size class,
// and kept for their class once given back; a large block is a mapping of its own, unmapped when
// given back, so that what the child maps follows what it holds.

#include <array>
#include <cstddef>
#include <cstdint>

class XPathChildArena {
public:
    // Past its limit, or refused by the system (an address-space limit, no memory to commit).
    enum class Exhausted { pastLimit, noRoom };
    using OnExhausted = void (*)(void* context, Exhausted why);

    explicit XPathChildArena(size_t limit);
    ~XPathChildArena();
    XPathChildArena(const XPathChildArena&) = delete;
    XPathChildArena& operator=(const XPathChildArena&) = delete;

    // pugixml allocates from here from now on; `exhausted` is called, and must not return, where
    // an allocation cannot be made.
    void install(OnExhausted exhausted, void* context);

    void* allocate(size_t bytes);
    // A block from elsewhere (pugixml's, from before the fork) is left where it is.
    void deallocate(void* block);

    size_t mapped() const { return mapped_; }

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
    struct Chunk {
        Chunk* next;
    };
    // Four sizes to each power of two below the large blocks: a block is at most a quarter larger
    // than asked for.
    static constexpr size_t kClasses = 4 * 17;

    [[noreturn]] void exhaust(Exhausted why);
    uint8_t* mapRoom(size_t bytes);
    uint8_t* smallBlock(size_t index, size_t size);
    void* largeBlock(size_t bytes);
    bool inChunk(const uint8_t* block) const;
    bool unlinkLarge(uint8_t* block);

    size_t limit_;
    size_t mapped_ = 0;
    Chunk* chunks_ = nullptr;
    uint8_t* large_ = nullptr; // the large block mapped last
    uint8_t* cut_ = nullptr; // where the current chunk's next block starts
    uint8_t* chunkEnd_ = nullptr;
    std::array<FreeBlock*, kClasses> free_ {};
    OnExhausted exhausted_ = nullptr;
    void* exhaustedContext_ = nullptr;
};
