#pragma once

#include <cstddef>

namespace qn_testing {

// Makes the next allocation of at least a given size on the calling thread throw
// std::bad_alloc, so that a test can see what an operation leaves behind when it runs out of
// memory. Linking it replaces the test program's global operator new; unarmed it only
// forwards to malloc.
class AllocationFailure {
public:
    explicit AllocationFailure(std::size_t minimumSize);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // True once an allocation was refused.
    bool happened() const;
};

} // namespace qn_testing
