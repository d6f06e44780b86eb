#pragma once

#include <cstdint>
#include <limits>

namespace math_expr {

// The sample clock that time variables and stateful built-ins read. Default-constructed it is
// the record of an evaluation without a sample clock: rates and times unknown, sample 0.
struct TimeBase {
    double sampleRate = std::numeric_limits<double>::quiet_NaN();
    double sampleInterval = std::numeric_limits<double>::quiet_NaN();
    std::uint64_t sampleCount = 0;
    double measurementStart = std::numeric_limits<double>::quiet_NaN();
    double measurementEnd = std::numeric_limits<double>::quiet_NaN();

    // Seconds since sample 0; rate and interval are never derived from each other.
    double time() const { return static_cast<double>(sampleCount) * sampleInterval; }
};

} // namespace math_expr
