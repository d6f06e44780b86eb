/*
 * Keeps identifiers in a used and a free list and moves list nodes between them, so an identifier
 * is in exactly one.
 */
#include "uni/id_pool.h"

#include <algorithm>

namespace uni {

IdPool::IdPool()
{
    grow();
}

void IdPool::grow()
{
    // Runs only while free_ is empty, so used_ holds 1..n: with 64 in use it adds 65 to 128.
    const auto n = static_cast<int32_t>(used_.size());
    for (int32_t i = 1; i <= kGrowth; ++i)
        free_.push_back(n + i);
}

int32_t IdPool::acquire()
{
    const int32_t identifier = free_.front();
    used_.splice(used_.end(), free_, free_.begin());
    // Refilling now keeps free_ non-empty, which the next front() requires.
    if (free_.empty())
        grow();
    return identifier;
}

void IdPool::release(int32_t identifier)
{
    const auto it = std::find(used_.begin(), used_.end(), identifier);
    if (it != used_.end())
        free_.splice(free_.begin(), used_, it);
}

} // namespace uni
