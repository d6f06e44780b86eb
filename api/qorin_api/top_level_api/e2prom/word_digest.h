#pragma once

// Words folded into one, a word at a time as FNV-1a folds bytes: tells one content of this
// library's own from another; no check against tampering.

#include <cstdint>
#include <functional>
#include <string_view>

struct WordDigest {
    uint64_t value = 0xcbf29ce484222325ULL;

    bool operator==(const WordDigest&) const = default;
    void add(uint64_t word) { value = (value ^ word) * 0x100000001b3ULL; }
    void add(std::string_view bytes) { add(uint64_t {std::hash<std::string_view> {}(bytes)}); }
};
