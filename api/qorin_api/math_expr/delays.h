#pragma once

#include "qorin_api/math_expr/stateful_function.h"

#include <span>

namespace math_expr {

// Fixed and growing delays, sample-and-hold and the edge counter.
std::span<const StatefulRegistration> delaysAndCounters();

} // namespace math_expr
