#include "qorin_api/top_level_api/src/property_default_readers.h"

#include "property_test_support.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace property_default_readers_test {

using property_test::addElement;
using property_test::withAttributes;

const float kNotUsed = 2147482624.0f;

// A property whose "Default" selects ID1 among three elements.
Prop::Property withDefault(ValueVariant value, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    Prop::Property property = withAttributes(attributes);
    property.getAttributes().emplace("Default", ValueVariant("1"));
    addElement(property, 0, ValueVariant(uint32_t {99}));
    addElement(property, 1, std::move(value));
    addElement(property, 2, ValueVariant(uint32_t {98}));
    return property;
}

class Doubling : public DefaultValueTransform {
public:
    RationalScalar operator()(const Prop::Property*, const RationalScalar& value) const override
    {
        return {value.value() * 2, value.unit()};
    }
};

TEST(PropertyDefaultReaders, ConvertTheDefault)
{
    const Prop::Property text = withDefault(ValueVariant("5"), {});
    uint32_t dw = 0;
    float f = 0.0f;
    readDefaultDW(&text, dw);
    readDefaultFloat(&text, f);
    EXPECT_EQ(dw, 5u);
    EXPECT_EQ(f, 5.0f);
    std::optional<QuantizedValue> quantized;
    try {
        readDefaultQuantized(&text, quantized);
        ADD_FAILURE() << "a text default was read as exact";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not a rational scalar");
    }
    EXPECT_FALSE(quantized.has_value());

    const RationalScalar oneMs(Rational(1), unitCodeFromName("ms"));
    const Prop::Property exact = withDefault(ValueVariant(oneMs), {{"Resolution", "1/3"}, {"ResolutionUnit", "ms"}});
    readDefaultQuantized(&exact, quantized);
    ASSERT_TRUE(quantized.has_value());
    EXPECT_EQ(quantized->steps, 3);
    std::optional<RationalScalar> rational;
    readDefaultRational(std::make_shared<Doubling>(), &exact, rational);
    ASSERT_TRUE(rational.has_value());
    EXPECT_EQ(rational->value(), Rational(2));
    std::optional<RationalScalar> untouched;
    readDefaultRational(nullptr, &exact, untouched);
    EXPECT_FALSE(untouched.has_value());

    const Prop::Property floating = withDefault(ValueVariant(1.0f), {{"resolution", "0.1"}});
    std::optional<QuantizedFloat> quantizedFloat;
    readDefaultQuantizedFloat(&floating, quantizedFloat);
    ASSERT_TRUE(quantizedFloat.has_value());
    EXPECT_EQ(quantizedFloat->steps, 10);
}

TEST(PropertyDefaultReaders, ScalarTakesTheUnitAttribute)
{
    const struct {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        Scalar expected;
    } cases[] = {
        {{{"Unit", "mV"}}, {10.0f, 0x00011003}},
        {{{"unit", "mV"}}, {10.0f, 0x00011003}},     // attribute names ignore case
        {{{"Unit", "mv"}}, {kNotUsed, UNIT_INVALID}}, // unit names do not
        {{}, {kNotUsed, UNIT_INVALID}},
    };
    for (const auto& c : cases) {
        const Prop::Property property = withDefault(ValueVariant(10.0f), c.attributes);
        Scalar out {1.0f, 7};
        readDefaultScalar(&property, out);
        EXPECT_EQ(out.value, c.expected.value);
        EXPECT_EQ(out.unit, c.expected.unit);
    }
}

// Without a default (no attribute, no matching element, an empty value) nothing is written.
TEST(PropertyDefaultReaders, NoDefaultLeavesTheOutputs)
{
    Prop::Property noAttribute = withAttributes({{"Unit", "mV"}, {"Resolution", "1"}, {"ResolutionUnit", "ms"}});
    addElement(noAttribute, 0, ValueVariant(3.0f));
    Prop::Property noElement = withAttributes({{"Default", "7"}});
    addElement(noElement, 0, ValueVariant(3.0f));
    const Prop::Property emptyValue = withDefault(ValueVariant(), {});
    for (const Prop::Property* property : std::initializer_list<const Prop::Property*> {&noAttribute, &noElement, &emptyValue}) {
        uint32_t dw = 11;
        float f = 12.0f;
        Scalar scalar {13.0f, 0x00011003};
        std::optional<QuantizedValue> quantized = QuantizedValue {14, {}, std::nullopt};
        std::optional<QuantizedFloat> quantizedFloat;
        std::optional<RationalScalar> rational;
        readDefaultDW(property, dw);
        readDefaultFloat(property, f);
        readDefaultScalar(property, scalar);
        readDefaultQuantized(property, quantized);
        readDefaultQuantizedFloat(property, quantizedFloat);
        readDefaultRational(std::make_shared<Doubling>(), property, rational);
        EXPECT_EQ(dw, 11u);
        EXPECT_EQ(f, 12.0f);
        EXPECT_EQ(scalar.value, 13.0f);
        ASSERT_TRUE(quantized.has_value());
        EXPECT_EQ(quantized->steps, 14);
        EXPECT_FALSE(quantizedFloat.has_value());
        EXPECT_FALSE(rational.has_value());
    }
}

TEST(PropertyDefaultReaders, MapFormFindsThePropertyByName)
{
    PropertyMap map;
    map.emplace("AnnounceReceiptTimeout", withDefault(ValueVariant(3.0f), {{"Resolution", "0.5"}, {"Unit", "s"}}));
    map.emplace("NoResolution", withDefault(ValueVariant(3.0f), {}));
    std::optional<QuantizedFloat> timeout;
    readDefaultQuantizedFloat(map, "AnnounceReceiptTimeout", timeout);
    ASSERT_TRUE(timeout.has_value());
    EXPECT_EQ(timeout->steps, 6);
    Scalar scalar;
    readDefaultScalar(map, "AnnounceReceiptTimeout", scalar);
    EXPECT_EQ(scalar.unit, unitCodeFromName("s"));

    // A default without a declared resolution is not turned into zero steps.
    std::optional<QuantizedFloat> refused;
    EXPECT_THROW(readDefaultQuantizedFloat(map, "NoResolution", refused), std::invalid_argument);
    EXPECT_FALSE(refused.has_value());

    uint32_t dw = 5;
    readDefaultDW(map, "Missing", dw);
    EXPECT_EQ(dw, 5u);
}

} // namespace property_default_readers_test
