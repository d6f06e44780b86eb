#include "qorin_api/sim/anonymous_memory.h"

#include <sys/mman.h>

#include <new>

namespace sim {

AnonymousMemory::~AnonymousMemory()
{
    unmap();
}

void AnonymousMemory::unmap()
{
    if (data_ != nullptr)
        ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

void AnonymousMemory::resize(size_t bytes)
{
    if (bytes == size_)
        return;
    void* memory = nullptr;
    if (bytes != 0) {
        memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
    }
    unmap();
    data_ = static_cast<uint8_t*>(memory);
    size_ = bytes;
}

} // namespace sim
