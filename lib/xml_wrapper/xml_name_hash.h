#pragma once

// The hash of the XML layer's tables of names (the repeat finder, the namespace scope, the
// mend's sets): SipHash-1-3 under a key drawn from the system's random source once a process, so
// that whoever chooses the names a tree holds cannot choose names that fall on one slot.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace xpugi::detail {

// The hash of the bytes, distinct for each salt (a namespace's number, for one).
uint64_t nameHash(std::string_view bytes, uint64_t salt = 0);

// A name beside its hash, computed once: a table walking its keys never hashes one again.
struct HashedName {
    HashedName(std::string_view text) : name(text), hash(nameHash(text)) {} // NOLINT: a name converts

    bool operator==(const HashedName& other) const { return hash == other.hash && name == other.name; }

    std::string_view name;
    uint64_t hash;
};

struct NameHash {
    size_t operator()(const HashedName& name) const noexcept { return name.hash; }
};

template <class Value>
using NameMap = std::unordered_map<HashedName, Value, NameHash>;
using NameSet = std::unordered_set<HashedName, NameHash>;

} // namespace xpugi::detail
