#pragma once

// The hash of tables whose keys someone outside the node chooses (the names a document holds,
// the addresses datagrams come from): SipHash-1-3 under a key drawn from the system's random
// source once a process, so that whoever chooses the keys cannot choose ones that fall on one
// slot.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace uni {

struct HashKey {
    uint64_t k0 = 0;
    uint64_t k1 = 0;
};

// SipHash-1-3 under the key of the salt's eight bytes, little-endian, followed by the bytes.
uint64_t sipHash13(const HashKey& key, std::string_view bytes, uint64_t salt = 0);

// The same under the process's key: distinct for each salt (a namespace's number, for one).
uint64_t keyedHash(std::string_view bytes, uint64_t salt = 0);

// The hasher of an unordered container of texts; a view finds a string.
struct KeyedTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return keyedHash(text); }
};

} // namespace uni
