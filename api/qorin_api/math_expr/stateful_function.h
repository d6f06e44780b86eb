#pragma once

#include "qorin_api/math_expr/time_base.h"
#include "qorin_api/math_expr/value_info.h"

#include <cstddef>
#include <span>

namespace math_expr {

// Descriptor of one stateful built-in (one per name and number of arguments). A caller that
// runs an expression over a sample stream keeps one state per call site: it reserves
// stateSize bytes aligned to stateAlignment, constructs the state with the values of the
// constant arguments (in position order), steps it once per sample with the other arguments
// (in their order), and destroys it when the expression is discarded.
struct StatefulFunction {
    std::size_t stateSize = 0;
    std::size_t stateAlignment = 0;
    void (*construct)(void* state, std::span<const double> constantValues) = nullptr;
    void (*destroy)(void* state) = nullptr;
    // From the infos of all arguments, constant ones included, in argument order.
    ValueInfo (*inferInfo)(std::span<const ValueInfo> argumentInfos) = nullptr;
    // Advances the state by one sample and returns the call's value for it. Throws
    // std::invalid_argument when the number of values does not fit the function.
    double (*step)(const TimeBase& timeBase, void* state, std::span<const double> arguments) = nullptr;
    // Positions (0-based) of the arguments that must be constant; null means none.
    std::span<const std::size_t> (*constantArguments)() = nullptr;
};

// Where the registry files a stateful built-in.
enum class StatefulTable { Stateful, Generator };

struct StatefulRegistration {
    const char* name;
    std::size_t argumentCount;
    StatefulTable table;
    const StatefulFunction* descriptor;
};

} // namespace math_expr
