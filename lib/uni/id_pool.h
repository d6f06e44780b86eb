#pragma once

#include <cstdint>
#include <list>

namespace uni {

// Hands out small positive identifiers, unique among those in use; a released identifier is
// the next one handed out. Not synchronised: the owner serialises calls.
class IdPool {
public:
    IdPool();

    int32_t acquire();
    // Identifiers not in use are ignored.
    void release(int32_t identifier);

private:
    static constexpr int32_t kGrowth = 64;

    void grow();

    // Used and free together always hold 1..N once each, N a multiple of 64.
    std::list<int32_t> used_;
    std::list<int32_t> free_;
};

} // namespace uni
