#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t* countedBytes = nullptr;

} // namespace

namespace math_expr_test {

AllocationCounter::AllocationCounter() : previous_(countedBytes)
{
    countedBytes = &bytes_;
}

AllocationCounter::~AllocationCounter()
{
    countedBytes = previous_;
}

} // namespace math_expr_test

void* operator new(std::size_t size)
{
    if (countedBytes != nullptr)
        *countedBytes += size;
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
