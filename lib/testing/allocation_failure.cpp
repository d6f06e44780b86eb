/*
 * Replaces the global allocation operators with malloc and free, and refuses one request when the
 * guard has armed it. The threshold and the result flag are thread-local, so other threads'
 * allocations are neither refused nor counted.
 */
#include "testing/allocation_failure.h"

#include <cstdlib>
#include <new>

namespace {

// 0: nothing is refused.
thread_local std::size_t refusedFrom = 0;
thread_local bool refused = false;

void* allocate(std::size_t size)
{
    if (refusedFrom != 0 && size >= refusedFrom) {
        // Disarmed before the throw, so only one request fails: armed at 1000, 999 bytes pass,
        // 1000 are refused, and the next 1000 succeed.
        refusedFrom = 0;
        refused = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory here.
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

} // namespace

namespace qn_testing {

AllocationFailure::AllocationFailure(std::size_t minimumSize)
{
    refused = false;
    // Zero means unarmed, so a minimum of 0 becomes 1.
    refusedFrom = minimumSize != 0 ? minimumSize : 1;
}

AllocationFailure::~AllocationFailure()
{
    refusedFrom = 0;
}

bool AllocationFailure::happened() const
{
    return refused;
}

} // namespace qn_testing

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
