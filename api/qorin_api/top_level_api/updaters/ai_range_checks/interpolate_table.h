#pragma once

// Linear interpolation in a table of points ordered by x.

#include <iterator>
#include <map>
#include <optional>
#include <utility>

// (x, y) on the straight line through the two points that enclose x; a key equal to x gives its
// own value. Outside the keys: the line through the two lowest (highest) points when extrapolate
// is set, else none. None for fewer than two points.
inline std::optional<std::pair<double, double>> interpolateTable(const std::map<double, double>& table, double x,
                                                                  bool extrapolate)
{
    if (table.size() < 2)
        return std::nullopt;
    if (const auto exact = table.find(x); exact != table.end())
        return std::pair {x, exact->second};
    auto upper = table.upper_bound(x);
    if (upper == table.begin() || upper == table.end()) {
        if (!extrapolate)
            return std::nullopt;
        upper = upper == table.begin() ? std::next(table.begin()) : std::prev(table.end());
    }
    const auto lower = std::prev(upper);
    const double slope = (upper->second - lower->second) / (upper->first - lower->first);
    return std::pair {x, lower->second + (x - lower->first) * slope};
}
