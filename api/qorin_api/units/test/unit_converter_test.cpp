/*
 * Checks converters that map a base unit to another scale by a factor and an offset, in a
 * floating-point and a whole-number form. fromBase multiplies and then adds the offset, and toBase
 * undoes the two steps in reverse order.
 */
#include "qorin_api/units/unit_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace unit_converter_test {

TEST(ScaleOffsetUnitConverter, TemperatureScales)
{
    const std::shared_ptr<const units::GenericUnitConverter> celsius = units::celsiusConverter();
    const std::shared_ptr<const units::GenericUnitConverter> fahrenheit = units::fahrenheitConverter();
    double degrees = -1.0;
    EXPECT_TRUE(celsius->fromBase(273.15, degrees));
    EXPECT_EQ(degrees, 0.0);
    double kelvin = -1.0;
    EXPECT_TRUE(celsius->toBase(100.0, kelvin));
    EXPECT_DOUBLE_EQ(kelvin, 373.15);
    EXPECT_TRUE(fahrenheit->toBase(32.0, kelvin));
    EXPECT_DOUBLE_EQ(kelvin, 273.15);

    // The whole-number forms truncate toward zero.
    struct Case {
        const units::GenericUnitConverter& converter;
        bool toBase;
        int64_t value;
        int64_t expected;
    };
    // The conversion runs in floating point and only the result is cut: 300 * 1.8 - 459.67 is
    // 80.33, so 80. Truncation makes -26.85 into -26, where rounding down would give -27.
    const Case cases[] = {
        {*fahrenheit, false, 300, 80},  // 80.33
        {*celsius, false, 0, -273},     // -273.15
        {*fahrenheit, true, 0, 255},    // 255.37
        {*celsius, true, -300, -26},    // -26.85
    };
    for (const Case& c : cases) {
        int64_t result = 0;
        EXPECT_TRUE(c.toBase ? c.converter.toBase(c.value, result) : c.converter.fromBase(c.value, result));
        EXPECT_EQ(result, c.expected) << c.value;
    }
}

TEST(ScaleOffsetUnitConverter, ResultsOutsideTheWholeNumbers)
{
    // With factor 0, toBase divides by zero: (2 - 1) / 0 is infinite and (1 - 1) / 0 is NaN. The
    // floating form hands these on, while the whole-number form returns false.
    const auto flat = units::ScaleOffsetUnitConverter::create(0.0, 1.0);
    double value = 0.0;
    EXPECT_TRUE(flat->toBase(2.0, value));
    EXPECT_TRUE(std::isinf(value));
    EXPECT_TRUE(flat->toBase(1.0, value));
    EXPECT_TRUE(std::isnan(value));

    int64_t result = 7;
    EXPECT_FALSE(flat->toBase(int64_t {2}, result));
    EXPECT_FALSE(flat->toBase(int64_t {1}, result));
    const auto huge = units::ScaleOffsetUnitConverter::create(1e300, 0.0);
    EXPECT_FALSE(huge->fromBase(int64_t {1}, result));
    EXPECT_EQ(result, 7); // left alone
    EXPECT_EQ(huge->scale(), 1e300);
    EXPECT_EQ(huge->offset(), 0.0);
}

} // namespace unit_converter_test
