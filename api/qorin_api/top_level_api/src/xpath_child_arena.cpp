#include "qorin_api/top_level_api/src/xpath_child_arena.h"

#include <pugixml.hpp>

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace xpath_child_arena {

// Before each block, its size class; and the room's alignment, pugixml's and malloc's.
constexpr size_t kHeader = 16;
constexpr size_t kAlignment = 16;
constexpr size_t kSmallest = 32;
constexpr size_t kPage = 4096;
// A block given back from this size on returns its pages: they would hold memory the count
// no longer shows.
constexpr size_t kReturnedFrom = 64U << 10U;
// The room holds the blocks of every size the evaluation asks for, each size's given back
// kept for that size.
constexpr size_t kRoomPerLimit = 4;

XPathChildArena* installed = nullptr;

size_t roundUp(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

// Four sizes to each power of two, by index: 2^p + q 2^p / 4 for q of 1 to 4.
size_t classBytes(size_t index)
{
    const size_t base = size_t {1} << (index / 4);
    return roundUp(base + (index % 4 + 1) * (base / 4), kAlignment);
}

// The smallest class that holds that many bytes.
size_t classOf(size_t bytes)
{
    const size_t wanted = std::max(roundUp(bytes, kAlignment), kSmallest);
    const unsigned power = static_cast<unsigned>(std::bit_width(wanted - 1)) - 1; // 2^power < wanted
    const size_t base = size_t {1} << power;
    const size_t quarter = base / 4;
    return 4 * power + (wanted - base + quarter - 1) / quarter - 1;
}

void* allocateInstalled(size_t bytes)
{
    return installed->allocate(bytes);
}

void deallocateInstalled(void* block)
{
    installed->deallocate(block);
}

} // namespace xpath_child_arena

XPathChildArena::XPathChildArena(size_t limit) : room_(xpath_child_arena::kRoomPerLimit * limit), limit_(limit) {}

void XPathChildArena::install(Exhausted exhausted, void* context)
{
    // In pages of 2 MiB where the system has them: what the child writes faults in, and its end
    // gives back, in a five-hundredth of the pages (some 20 ms at a few hundred MB written).
    ::madvise(room_.data(), room_.size(), MADV_HUGEPAGE);
    exhausted_ = exhausted;
    exhaustedContext_ = context;
    xpath_child_arena::installed = this;
    pugi::set_memory_management_functions(xpath_child_arena::allocateInstalled, xpath_child_arena::deallocateInstalled);
}

void XPathChildArena::exhaust()
{
    exhausted_(exhaustedContext_);
    __builtin_trap();
}

void* XPathChildArena::allocate(size_t bytes)
{
    using namespace xpath_child_arena;
    if (bytes > limit_)
        exhaust();
    const size_t index = classOf(bytes + kHeader);
    const size_t size = classBytes(index);
    if (size > limit_ - held_)
        exhaust();
    uint8_t* block = nullptr;
    if (FreeBlock* kept = free_[index]) {
        free_[index] = kept->next;
        block = reinterpret_cast<uint8_t*>(kept) - kHeader;
    } else {
        if (size > room_.size() - used_)
            exhaust();
        block = room_.data() + used_;
        used_ += size;
        *reinterpret_cast<size_t*>(block) = index;
    }
    held_ += size;
    return block + kHeader;
}

void XPathChildArena::deallocate(void* given)
{
    using namespace xpath_child_arena;
    uint8_t* payload = static_cast<uint8_t*>(given);
    if (payload < room_.data() + kHeader || payload >= room_.data() + used_)
        return;
    uint8_t* block = payload - kHeader;
    const size_t index = *reinterpret_cast<const size_t*>(block);
    const size_t size = classBytes(index);
    held_ -= size;
    if (size >= kReturnedFrom) {
        const uintptr_t from = roundUp(reinterpret_cast<uintptr_t>(payload + sizeof(FreeBlock)), kPage);
        const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + size) / kPage * kPage;
        if (to > from)
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    FreeBlock* freed = reinterpret_cast<FreeBlock*>(payload);
    freed->next = free_[index];
    free_[index] = freed;
}
