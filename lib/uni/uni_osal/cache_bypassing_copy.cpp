#include "uni/uni_osal/cache_bypassing_copy.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace uni {

void copyBypassingCache(uint8_t* destination, const uint8_t* source, size_t length)
{
    // Nothing to copy may come with no buffer at all, which memcpy must not be given.
    if (length == 0)
        return;
#if defined(__SSE2__)
    constexpr size_t kLine = 64;
    // A partly written line would be read in all the same: the edges go through the cache.
    const size_t head = (kLine - (reinterpret_cast<uintptr_t>(destination) & (kLine - 1))) & (kLine - 1);
    if (length < head + 4 * kLine) {
        std::memcpy(destination, source, length);
        return;
    }
    std::memcpy(destination, source, head);
    size_t offset = head;
    for (; offset + kLine <= length; offset += kLine) {
        const auto* from = reinterpret_cast<const __m128i*>(source + offset);
        auto* to = reinterpret_cast<__m128i*>(destination + offset);
        const __m128i a = _mm_loadu_si128(from);
        const __m128i b = _mm_loadu_si128(from + 1);
        const __m128i c = _mm_loadu_si128(from + 2);
        const __m128i d = _mm_loadu_si128(from + 3);
        _mm_stream_si128(to, a);
        _mm_stream_si128(to + 1, b);
        _mm_stream_si128(to + 2, c);
        _mm_stream_si128(to + 3, d);
    }
    // Streaming stores are weakly ordered: they must be visible before the bytes are handed on.
    _mm_sfence();
    std::memcpy(destination + offset, source + offset, length - offset);
#else
    std::memcpy(destination, source, length);
#endif
}

} // namespace uni
