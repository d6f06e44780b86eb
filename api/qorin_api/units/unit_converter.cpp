#include "qorin_api/units/unit_converter.h"

namespace units {
namespace {

bool truncateToInt64(double value, int64_t& result)
{
    // [-2^63, 2^63): NaN and infinities fail both comparisons or the second.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return false;
    result = static_cast<int64_t>(value);
    return true;
}

} // namespace

std::shared_ptr<const ScaleOffsetUnitConverter> ScaleOffsetUnitConverter::create(double scale, double offset)
{
    return std::make_shared<const ScaleOffsetUnitConverter>(scale, offset);
}

bool ScaleOffsetUnitConverter::toBase(double value, double& result) const
{
    result = (value - offset_) / scale_;
    return true;
}

bool ScaleOffsetUnitConverter::toBase(int64_t value, int64_t& result) const
{
    double converted = 0.0;
    toBase(static_cast<double>(value), converted);
    return truncateToInt64(converted, result);
}

bool ScaleOffsetUnitConverter::fromBase(double value, double& result) const
{
    result = value * scale_ + offset_;
    return true;
}

bool ScaleOffsetUnitConverter::fromBase(int64_t value, int64_t& result) const
{
    double converted = 0.0;
    fromBase(static_cast<double>(value), converted);
    return truncateToInt64(converted, result);
}

std::shared_ptr<const ScaleOffsetUnitConverter> celsiusConverter()
{
    return ScaleOffsetUnitConverter::create(1.0, -273.15);
}

std::shared_ptr<const ScaleOffsetUnitConverter> fahrenheitConverter()
{
    return ScaleOffsetUnitConverter::create(1.8, -459.67);
}

} // namespace units
