#pragma once

// Building blocks of the stateful built-ins; included by their sources only.

#include "qorin_api/math_expr/stateful_function.h"

#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace math_expr::stateful {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Buffers sized from an argument (delay lines, comb loops) hold at most this many samples.
constexpr std::size_t kMaxBufferLength = std::size_t {1} << 24;

// High is anything but exact zero; NaN is high.
inline bool isHigh(double value) { return value != 0.0; }

// Rising edge of an input against its previous-high flag; the flag follows the input.
inline bool risingEdge(bool& previousHigh, double value)
{
    const bool high = isHigh(value);
    const bool rising = high && !previousHigh;
    previousHigh = high;
    return rising;
}

inline ValueInfo copyOfFirst(std::span<const ValueInfo> infos)
{
    if (infos.empty())
        throw std::out_of_range("No argument info to copy");
    return infos.front();
}

inline double constantAt(std::span<const double> constants, std::size_t position)
{
    if (position >= constants.size())
        throw std::out_of_range("Missing constant argument " + std::to_string(position));
    return constants[position];
}

template <std::size_t... Positions>
struct ConstantPositions {
    static constexpr std::array<std::size_t, sizeof...(Positions)> values {Positions...};
    static std::span<const std::size_t> get() { return values; }
};

namespace detail {

template <class T, class... Args>
constexpr std::size_t countArguments(double (T::*)(const TimeBase&, Args...))
{
    return sizeof...(Args);
}

template <class T, std::size_t... I>
double callStep(T& state, const TimeBase& timeBase, [[maybe_unused]] std::span<const double> arguments,
                std::index_sequence<I...>)
{
    return state.step(timeBase, arguments[I]...);
}

} // namespace detail

// The descriptor of a state type T: T(constantValues), or T() when it takes no constants,
// constructs it; ~T destroys it; T::step(timeBase, double...) steps it; T::inferInfo derives
// the result info; Positions (a ConstantPositions, or void for none) names the constant
// arguments.
template <class T, class Positions = void>
constexpr StatefulFunction describe()
{
    StatefulFunction descriptor;
    descriptor.stateSize = sizeof(T);
    descriptor.stateAlignment = alignof(T);
    descriptor.construct = [](void* state, std::span<const double> constants) {
        if constexpr (std::is_constructible_v<T, std::span<const double>>)
            ::new (state) T(constants);
        else
            ::new (state) T();
    };
    descriptor.destroy = [](void* state) { static_cast<T*>(state)->~T(); };
    descriptor.inferInfo = T::inferInfo;
    descriptor.step = [](const TimeBase& timeBase, void* state, std::span<const double> arguments) {
        constexpr std::size_t count = detail::countArguments(&T::step);
        if (arguments.size() != count)
            throw std::invalid_argument("Stateful step takes " + std::to_string(count) + " values, got " +
                                        std::to_string(arguments.size()));
        return detail::callStep(*static_cast<T*>(state), timeBase, arguments, std::make_index_sequence<count> {});
    };
    if constexpr (!std::is_void_v<Positions>)
        descriptor.constantArguments = &Positions::get;
    return descriptor;
}

} // namespace math_expr::stateful
