/*
 * Replaces the global operator new and delete with malloc and free, adding each requested size to
 * a thread-local counter that the newest living AllocationCounter installs and its destructor
 * hands back to the previous one.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace allocation_counter {

thread_local std::size_t* countedBytes = nullptr;

} // namespace allocation_counter

namespace math_expr_test {

AllocationCounter::AllocationCounter() : previous_(allocation_counter::countedBytes)
{
    allocation_counter::countedBytes = &bytes_;
}

AllocationCounter::~AllocationCounter()
{
    allocation_counter::countedBytes = previous_;
}

} // namespace math_expr_test

void* operator new(std::size_t size)
{
    if (allocation_counter::countedBytes != nullptr)
        *allocation_counter::countedBytes += size;
    // malloc(0) may return null, which would pass for a failure, so zero bytes ask for one.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
