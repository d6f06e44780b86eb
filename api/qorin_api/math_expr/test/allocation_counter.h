#pragma once

#include <cstddef>

namespace math_expr_test {

// Adds up the bytes that operator new hands out on the constructing thread while it lives.
// The test binary replaces the global operator new for this; counting is off otherwise.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t bytes() const { return bytes_; }

private:
    std::size_t bytes_ = 0;
    std::size_t* previous_;
};

} // namespace math_expr_test
