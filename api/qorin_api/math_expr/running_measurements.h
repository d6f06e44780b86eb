#pragma once

#include "qorin_api/math_expr/stateful_function.h"

#include <span>

namespace math_expr {

// Running sum, extremes, mean and RMS, latched edge, duty cycle, period, value difference and
// stopwatch.
std::span<const StatefulRegistration> runningMeasurements();

} // namespace math_expr
