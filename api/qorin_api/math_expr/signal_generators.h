#pragma once

#include "qorin_api/math_expr/stateful_function.h"

#include <span>

namespace math_expr {

// Waves, integrator, chirp, envelope, second-order low-/high-pass and feedback comb.
std::span<const StatefulRegistration> signalGeneratorsAndFilters();

} // namespace math_expr
