#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qn_testing {

struct TzdataLeapRow {
    int64_t utc;    // seconds since 1970-01-01 from which the offset holds
    int32_t offset; // TAI - UTC
};

// The rows of tzdata's "/usr/share/zoneinfo/leap-seconds.list", NTP times turned into Unix
// times; empty when the list is not installed.
std::optional<std::vector<TzdataLeapRow>> readTzdataLeapSeconds();

} // namespace qn_testing
