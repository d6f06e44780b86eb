#pragma once

#include "uni/reserved_bytes.h"

#include <cstddef>

// Page-aligned host memory that a board fills by DMA: a mapping of its own, left out of the
// children the process forks (an XPath evaluation's), so that a fork copies none of it and
// neither the board's writes nor the library's after it take a copy-on-write fault.
namespace qorin_dma_buffer {

// Zeroed memory of size bytes (a page for 0), or empty (logged at debug level).
uni::ReservedBytes allocate(size_t size);

} // namespace qorin_dma_buffer
