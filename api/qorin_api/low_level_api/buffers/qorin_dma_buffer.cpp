/*
 * Turns a reservation that runs out of memory into an empty result for the caller to test.
 */
#include "qorin_api/low_level_api/buffers/qorin_dma_buffer.h"

#include "qorin_api/log/api_trace.h"

#include <algorithm>
#include <new>

namespace qorin_dma_buffer {

uni::ReservedBytes allocate(size_t size)
{
    QORIN_TRACE_SCOPE(2, " size_t size = {},", size);
    try {
        // A request for 0 bytes is raised to 1.
        return uni::ReservedBytes(std::max<size_t>(size, 1), uni::ReservedSharing::notInChildren);
    } catch (const std::bad_alloc&) {
        QORIN_LOG_DEBUG(" no memory of {} bytes for a DMA buffer", size);
        return {};
    }
}

} // namespace qorin_dma_buffer
