#pragma once

#include <cstddef>

// Page-aligned host memory that a board fills by DMA.
namespace qorin_dma_buffer {

// Uninitialised memory aligned to the page size, or null (logged at debug level).
void* allocate(size_t size);
// Releases memory from allocate; null is ignored.
void deallocate(void* memory);

} // namespace qorin_dma_buffer
