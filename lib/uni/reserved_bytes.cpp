/*
 * Maps an anonymous memory range whose sharing with forked children is chosen at construction, and
 * unmaps it when its owner is destroyed or assigned over. Moving empties the source, so a range
 * has one owner.
 */
#include "uni/reserved_bytes.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace uni {

ReservedBytes::ReservedBytes(size_t size, ReservedSharing sharing)
{
    // mmap refuses a length of 0, so an empty object maps nothing.
    if (size == 0)
        return;
    // Anonymous pages: zero until written, and never backed by swap space in advance.
    const int visibility = sharing == ReservedSharing::withChildren ? MAP_SHARED : MAP_PRIVATE;
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, visibility | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    // The destructor does not run when a constructor throws, so the mapping is undone here.
    if (sharing == ReservedSharing::notInChildren && !keepOutOfChildren(mapped, size)) {
        ::munmap(mapped, size);
        throw std::bad_alloc();
    }
    bytes_ = static_cast<uint8_t*>(mapped);
    size_ = size;
}

ReservedBytes::~ReservedBytes()
{
    release();
}

ReservedBytes::ReservedBytes(ReservedBytes&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

ReservedBytes& ReservedBytes::operator=(ReservedBytes&& other) noexcept
{
    // Without this test a self-move would unmap the range it is meant to keep.
    if (this != &other) {
        release();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool keepOutOfChildren(void* mapping, size_t size)
{
    return ::madvise(mapping, size, MADV_DONTFORK) == 0;
}

void ReservedBytes::release()
{
    if (bytes_ != nullptr)
        ::munmap(bytes_, size_);
    bytes_ = nullptr;
    size_ = 0;
}

} // namespace uni
