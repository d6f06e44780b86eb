#include "qorin_api/top_level_api/src/xpath_child_arena.h"

#include <pugixml.hpp>

#include <sys/mman.h>

#include <algorithm>
#include <bit>

namespace xpath_child_arena {

// Before each block, what it is; and the blocks' alignment, pugixml's and malloc's.
constexpr size_t kHeader = 16;
constexpr size_t kAlignment = 16;
constexpr size_t kSmallest = 32;
constexpr size_t kPage = 4096;
// Chunks of the small blocks, in a page of 2 MiB each where the system has them: what the child
// writes faults in, and its end gives back, in a five-hundredth of the pages.
constexpr size_t kChunk = size_t {2} << 20U;
// From here on (its header included) a block is a mapping of its own.
constexpr size_t kLargeFrom = size_t {64} << 10U;

// A small block's size class; a large block's mapping and the large block mapped before it.
struct Header {
    size_t what;
    uint8_t* earlier;
};
static_assert(sizeof(Header) == kHeader);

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

XPathChildArena::XPathChildArena(size_t limit) : limit_(limit) {}

XPathChildArena::~XPathChildArena()
{
    while (large_ != nullptr) {
        uint8_t* earlier = reinterpret_cast<xpath_child_arena::Header*>(large_)->earlier;
        ::munmap(large_, reinterpret_cast<xpath_child_arena::Header*>(large_)->what);
        large_ = earlier;
    }
    while (chunks_ != nullptr) {
        Chunk* next = chunks_->next;
        ::munmap(chunks_, xpath_child_arena::kChunk);
        chunks_ = next;
    }
}

void XPathChildArena::install(OnExhausted exhausted, void* context)
{
    exhausted_ = exhausted;
    exhaustedContext_ = context;
    xpath_child_arena::installed = this;
    pugi::set_memory_management_functions(xpath_child_arena::allocateInstalled, xpath_child_arena::deallocateInstalled);
}

void XPathChildArena::exhaust(Exhausted why)
{
    exhausted_(exhaustedContext_, why);
    __builtin_trap();
}

uint8_t* XPathChildArena::mapRoom(size_t bytes)
{
    if (bytes > limit_ - mapped_)
        exhaust(Exhausted::pastLimit);
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        exhaust(Exhausted::noRoom);
    mapped_ += bytes;
    return static_cast<uint8_t*>(room);
}

uint8_t* XPathChildArena::smallBlock(size_t index, size_t size)
{
    using namespace xpath_child_arena;
    if (FreeBlock* kept = free_[index]) {
        free_[index] = kept->next;
        return reinterpret_cast<uint8_t*>(kept) - kHeader;
    }
    if (size > static_cast<size_t>(chunkEnd_ - cut_)) {
        // Twice the chunk's room, so that one whole chunk of it lies on its own boundary.
        uint8_t* room = mapRoom(2 * kChunk);
        uint8_t* aligned = reinterpret_cast<uint8_t*>(roundUp(reinterpret_cast<uintptr_t>(room), kChunk));
        if (aligned != room)
            ::munmap(room, static_cast<size_t>(aligned - room));
        if (aligned + kChunk != room + 2 * kChunk)
            ::munmap(aligned + kChunk, static_cast<size_t>(room + 2 * kChunk - (aligned + kChunk)));
        mapped_ -= kChunk;
        ::madvise(aligned, kChunk, MADV_HUGEPAGE);
        Chunk* chunk = reinterpret_cast<Chunk*>(aligned);
        chunk->next = chunks_;
        chunks_ = chunk;
        cut_ = aligned + kAlignment;
        chunkEnd_ = aligned + kChunk;
    }
    uint8_t* block = cut_;
    cut_ += size;
    *reinterpret_cast<Header*>(block) = {index, nullptr};
    return block;
}

void* XPathChildArena::largeBlock(size_t bytes)
{
    using namespace xpath_child_arena;
    const size_t size = roundUp(bytes + kHeader, kPage);
    uint8_t* block = mapRoom(size);
    if (size >= kChunk)
        ::madvise(block, size, MADV_HUGEPAGE);
    *reinterpret_cast<Header*>(block) = {size, large_};
    large_ = block;
    return block + kHeader;
}

bool XPathChildArena::inChunk(const uint8_t* block) const
{
    for (const Chunk* chunk = chunks_; chunk != nullptr; chunk = chunk->next)
        if (block >= reinterpret_cast<const uint8_t*>(chunk) &&
            block < reinterpret_cast<const uint8_t*>(chunk) + xpath_child_arena::kChunk)
            return true;
    return false;
}

bool XPathChildArena::unlinkLarge(uint8_t* block)
{
    using namespace xpath_child_arena;
    for (uint8_t** link = &large_; *link != nullptr; link = &reinterpret_cast<Header*>(*link)->earlier)
        if (*link == block) {
            *link = reinterpret_cast<Header*>(block)->earlier;
            return true;
        }
    return false;
}

void* XPathChildArena::allocate(size_t bytes)
{
    using namespace xpath_child_arena;
    if (bytes > limit_)
        exhaust(Exhausted::pastLimit);
    if (bytes + kHeader >= kLargeFrom)
        return largeBlock(bytes);
    const size_t index = classOf(bytes + kHeader);
    return smallBlock(index, classBytes(index)) + kHeader;
}

void XPathChildArena::deallocate(void* given)
{
    using namespace xpath_child_arena;
    if (given == nullptr)
        return;
    uint8_t* block = static_cast<uint8_t*>(given) - kHeader;
    if (inChunk(block)) {
        FreeBlock* freed = static_cast<FreeBlock*>(given);
        const size_t index = reinterpret_cast<const Header*>(block)->what;
        freed->next = free_[index];
        free_[index] = freed;
    } else if (unlinkLarge(block)) {
        const size_t size = reinterpret_cast<const Header*>(block)->what;
        ::munmap(block, size);
        mapped_ -= size;
    }
}
