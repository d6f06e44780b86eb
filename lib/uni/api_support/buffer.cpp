/*
 * Gives bounds-checked access to byte blocks through the virtual size and data, so the checks
 * serve both the owning and the borrowing buffer.
 */
#include "uni/api_support/buffer.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace uni {

namespace {

void checkIndex(uint64_t index, uint64_t size)
{
    if (index >= size)
        throw std::out_of_range("index out of range");
}

} // namespace

uint8_t& Buffer::at(uint64_t index)
{
    return *ptrAt(index);
}

const uint8_t& Buffer::at(uint64_t index) const
{
    return *ptrAt(index);
}

uint8_t* Buffer::ptrAt(uint64_t index)
{
    checkIndex(index, size());
    return data() + index;
}

const uint8_t* Buffer::ptrAt(uint64_t index) const
{
    checkIndex(index, size());
    return data() + index;
}

void Buffer::zero()
{
    // An empty buffer may hold a null pointer, which memset must not get.
    if (size() != 0)
        std::memset(data(), 0, size());
}

ManagedBuffer::~ManagedBuffer()
{
    delete[] block_;
}

uint64_t ManagedBuffer::allocate(uint64_t count)
{
    if (block_ != nullptr)
        return 0;
    // The parentheses zero the block; a count of 0 still yields a non-null pointer.
    block_ = new (std::nothrow) uint8_t[count]();
    if (block_ == nullptr)
        return 0;
    size_ = count;
    return count;
}

void ManagedBuffer::release()
{
    delete[] block_;
    block_ = nullptr;
    size_ = 0;
}

// A null block forces the size to 0, so every index is refused.
UnmanagedBuffer::UnmanagedBuffer(void* block, uint64_t size)
    : block_(static_cast<uint8_t*>(block)), size_(block == nullptr ? 0 : size)
{
}

} // namespace uni
