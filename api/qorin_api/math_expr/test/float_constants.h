#pragma once

#include <limits>

// Not-a-number and infinity as the tests of the formula language spell them.
namespace math_expr_test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace math_expr_test
