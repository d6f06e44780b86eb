#pragma once

// Loopback addresses (127.x.y.z) whose libstdc++ std::hash values fall into one bucket of an
// unordered table of texts: what a sender that knows the unkeyed hash would choose offline to
// put every source it forges into one bucket. Header only, for tests and benchmarks alike.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qn_testing {

// The buckets of an unordered table of texts once it holds count of them.
inline size_t bucketsHolding(size_t count)
{
    std::unordered_set<std::string> table;
    for (size_t n = 0; n < count; ++n)
        table.insert(std::to_string(n));
    return table.bucket_count();
}

// The first count addresses, in order from 127.0.0.1 on, whose std::hash falls into bucket 0
// of a table of that many buckets.
inline std::vector<std::string> addressesOfOneStdHashBucket(size_t count, size_t buckets)
{
    std::vector<std::string> found;
    for (unsigned n = 1; found.size() < count && n < (1U << 24); ++n) {
        const std::string address =
            "127." + std::to_string(n >> 16) + "." + std::to_string((n >> 8) & 0xFF) + "." + std::to_string(n & 0xFF);
        if (std::hash<std::string_view> {}(address) % buckets == 0)
            found.push_back(address);
    }
    return found;
}

// As many addresses of 10/8 in order, whatever their hash.
inline std::vector<std::string> plainAddresses(size_t count)
{
    std::vector<std::string> addresses;
    for (size_t n = 1; n <= count; ++n)
        addresses.push_back("10." + std::to_string(n >> 16) + "." + std::to_string((n >> 8) & 0xFF) + "." +
                            std::to_string(n & 0xFF));
    return addresses;
}

} // namespace qn_testing
