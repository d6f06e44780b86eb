#pragma once

// The hash of the XML layer's tables of names (the repeat finder, the namespace scope, the
// mend's sets): SipHash-1-3 under a key drawn from the system's random source once a process, so
// that whoever chooses the names a tree holds cannot choose names that fall on one slot.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xpugi::detail {

// The hash of the bytes, distinct for each salt (a namespace's number, for one).
uint64_t nameHash(std::string_view bytes, uint64_t salt = 0);

struct NameHash {
    size_t operator()(std::string_view name) const noexcept { return nameHash(name); }
};

} // namespace xpugi::detail
