#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"

#include "xml_wrapper/xpugi.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

int readCalPoints(pugi::xml_node method, pugi::xml_node baseCal, CalPointMap& points)
{
    for (pugi::xml_node child = method.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || std::strncmp(child.name(), "ID", 2) != 0)
            continue;
        const pugi::xml_node partner = baseCal.child(child.name());
        if (!partner)
            continue;
        float voltage = 0.0F;
        uint32_t word = 0;
        if (!boost::conversion::try_lexical_convert(xpugi::getDeepText(child), voltage) ||
            !boost::conversion::try_lexical_convert(xpugi::getDeepText(partner), word))
            continue;
        points.emplace(voltage, word);
    }
    return 0;
}

std::optional<double> interpolateCalValue(const CalPointMap& points, float voltage)
{
    if (points.size() < 2 || std::isnan(voltage))
        return std::nullopt;
    const auto upper = points.lower_bound(voltage);
    if (upper != points.end() && upper->first == voltage)
        return static_cast<double>(upper->second);
    auto high = upper;
    if (high == points.begin())
        high = std::next(high);
    else if (high == points.end())
        high = std::prev(high);
    const auto low = std::prev(high);
    const auto [x0, y0] = *low;
    const auto [x1, y1] = *high;
    const double slope =
        static_cast<double>(static_cast<int64_t>(y1) - static_cast<int64_t>(y0)) / static_cast<double>(x1 - x0);
    return static_cast<double>(y0) - static_cast<double>(x0) * slope + static_cast<double>(voltage) * slope;
}

CalPwm interpolateCalPwm(const CalPointMap& points, float voltage)
{
    const std::optional<double> value = interpolateCalValue(points, voltage);
    if (!value || !std::isfinite(*value))
        return {false, 0};
    constexpr double kLimit = 9.2e18;
    const double rounded = std::round(std::clamp(*value, -kLimit, kLimit));
    return {true, static_cast<uint32_t>(static_cast<int64_t>(rounded))};
}

std::optional<uint32_t> interpolateCalPwmClamped(const CalPointMap& points, float voltage, uint32_t max)
{
    const std::optional<double> value = interpolateCalValue(points, voltage);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return static_cast<uint32_t>(std::clamp(std::round(*value), 0.0, static_cast<double>(max)));
}
