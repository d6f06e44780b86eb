#pragma once

#include <cstddef>
#include <cstdint>

namespace uni {

// Copies like memcpy, but writes the destination's whole cache lines straight to memory.
// For bytes that another thread reads later: written through the cache, each line would first
// be read in, and the copy would evict what the threads are still using.
void copyBypassingCache(uint8_t* destination, const uint8_t* source, size_t length);

} // namespace uni
