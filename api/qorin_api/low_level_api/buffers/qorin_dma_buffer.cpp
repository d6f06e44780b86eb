#include "qorin_api/low_level_api/buffers/qorin_dma_buffer.h"

#include "qorin_api/log/api_trace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qorin_dma_buffer {

void* allocate(size_t size)
{
    QORIN_TRACE_SCOPE(2, " size_t size = {},", size);
    void* memory = nullptr;
    const int error = posix_memalign(&memory, static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
    if (error != 0) {
        char text[256] = {};
        const char* message = strerror_r(error, text, sizeof text);
        QORIN_LOG_DEBUG(" char* tmp = '{}' (0x{}),", message, fmt::ptr(message));
        return nullptr;
    }
    return memory;
}

void deallocate(void* memory)
{
    QORIN_TRACE_SCOPE(2, " void* memory = 0x{},", fmt::ptr(memory));
    std::free(memory);
}

} // namespace qorin_dma_buffer
