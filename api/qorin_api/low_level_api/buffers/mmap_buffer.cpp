/*
 * Maps the driver's buffer once and afterwards changes only the size of the view, until the
 * destructor unmaps the whole length.
 */
#include "qorin_api/low_level_api/buffers/mmap_buffer.h"

#include "uni/reserved_bytes.h"

#include <sys/mman.h>

std::shared_ptr<MMAPBuffer> MMAPBuffer::map(int descriptor, uint32_t length)
{
    void* mapping = mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    // A fork would copy the mapping's page table, entry by entry, for a child that never reads it.
    if (!uni::keepOutOfChildren(mapping, length)) {
        // No MMAPBuffer owns the mapping yet, so no destructor would unmap it.
        munmap(mapping, length);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<MMAPBuffer>(new MMAPBuffer(mapping, length));
}

MMAPBuffer::MMAPBuffer(const void* mapping, uint32_t length)
    : viewStart_(mapping), mapping_(mapping), mappedLength_(length)
{
}

MMAPBuffer::~MMAPBuffer()
{
    munmap(const_cast<void*>(mapping_), mappedLength_);
}

void MMAPBuffer::reset()
{
    free();
    blockCount_ = 0;
    blockSize_ = 0;
}

void* MMAPBuffer::allocate(uint32_t size)
{
    // A size equal to the mapped length is still accepted.
    if (size > mappedLength_)
        return nullptr;
    size_ = size;
    return data();
}

void MMAPBuffer::free()
{
    size_ = 0;
    viewStart_ = mapping_;
}
