/*
 * Checks how unit numbers become a readable formula and how a property comes by its unit.
 * UnitNumbers hold a kind, nine exponents, a scale and an offset; unitFormulaText turns them into
 * text, and PhysicalUnit keeps that text next to the numbers. A property fills a descriptor from a
 * linked unit, from inline numbers or, with neither, from a fixed invalid unit.
 */
#include "qorin_api/top_level_api/teds/tdl_property.h"
#include "qorin_api/top_level_api/teds/tdl_unit.h"

#include <gtest/gtest.h>

#include <limits>

namespace tdl_unit_test {

using teds::tdl::UnitDescriptor;
using teds::tdl::UnitNumbers;

// Exponents in base-unit order: rad, ster, m, kg, s, A, K, mol, cd.
UnitNumbers unit(uint32_t kind, std::array<int32_t, 9> exponents, double scale = 1.0, double offset = 0.0)
{
    return {kind, exponents, scale, offset};
}

// Index 2 is the metre and index 4 the second, so this prints as m*s-2.
constexpr std::array<int32_t, 9> kAcceleration = {0, 0, 1, 0, -2, 0, 0, 0, 0};
constexpr std::array<int32_t, 9> kMetre = {0, 0, 1, 0, 0, 0, 0, 0, 0};

TEST(UnitFormulaText, KindsScalesAndOffsets)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero exponents are left out, and an exponent of 1 is not written. A scale of 1 and an offset
    // of 0 vanish; with both present the offset is added inside the parentheses, before scaling.
    // Kinds 4 and 7 give fixed words and ignore the scale.
    const struct {
        UnitNumbers numbers;
        const char* text;
    } cases[] = {
        {unit(0, kAcceleration), "(m*s-2)"},
        {unit(0, kAcceleration, 2.0), "2.000000 * (m*s-2)"},
        {unit(0, kAcceleration, 1.0, 273.15), "(m*s-2) + 273.150000"},
        {unit(0, kAcceleration, 2.0, 1.0), "2.000000 * ((m*s-2) + 1.000000)"},
        {unit(1, kMetre), "(m)/(m)"},
        {unit(3, kMetre), "log10((m)/(m))"},
        {unit(6, kMetre), "1/(log10((m)/(m)))"},
        {unit(4, kMetre, 2.0), "No Unit"},
        {unit(7, kMetre, 2.0, 1.0), "Invalid"},
        {unit(2, kMetre), "TODO"},
        {unit(5, kMetre, 3.0), "3.000000 * TODO"},
        {unit(8, kMetre), ""},
        {unit(0, {}), "()"},
        // Base-unit order, not writing order: a volt.
        {unit(0, {0, 0, 2, 1, -3, -1, 0, 0, 0}), "(m2*kg*s-3*A-1)"},
        {unit(0, {1, 1, 0, 0, 0, 0, 1, 1, 1}), "(rad*ster*K*mol*cd)"},
        // A NaN differs from every number.
        {unit(0, kMetre, nan, 0.0), "nan * (m)"},
        {unit(0, kMetre, 1.0, nan), "(m) + nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(teds::tdl::unitFormulaText(c.numbers), c.text);
}

TEST(TdlPhysicalUnit, KeepsItsNumbersAndText)
{
    const teds::tdl::nodes::PhysicalUnit volt("V", unit(0, {0, 0, 2, 1, -3, -1, 0, 0, 0}, 1.0, 0.0));
    EXPECT_EQ(volt.name(), "V");
    EXPECT_EQ(volt.descriptor().text, "(m2*kg*s-3*A-1)");
    EXPECT_EQ(volt.descriptor().exponents[4], -3);
    EXPECT_EQ(volt.descriptor().scale, 1.0);
}

TEST(TdlPropertyUnit, NamedInlineOrNone)
{
    using teds::tdl::nodes::Property;
    const teds::tdl::nodes::PhysicalUnit volt("V", unit(0, {0, 0, 2, 1, -3, -1, 0, 0, 0}));
    Property named("Level", 0, "", "", 0, 8);
    // The label comes first and the unit's name second.
    named.setUnitReference("Volt", "V");
    UnitDescriptor out;
    // A marker that shows the descriptor is left alone when the call returns false.
    out.text = "untouched";
    EXPECT_FALSE(named.getUnitDescriptor(out)) << "not linked yet";
    EXPECT_EQ(out.text, "untouched");
    named.linkUnit(&volt);
    ASSERT_TRUE(named.getUnitDescriptor(out));
    EXPECT_EQ(out.text, "(m2*kg*s-3*A-1)");
    EXPECT_EQ(named.unitLabel(), "Volt");

    Property inlineUnit("Speed", 0, "", "", 0, 8);
    inlineUnit.setInlineUnit("m/s", unit(0, {0, 0, 1, 0, -1, 0, 0, 0, 0}, 2.0));
    ASSERT_TRUE(inlineUnit.getUnitDescriptor(out));
    EXPECT_EQ(out.text, "2.000000 * (m*s-1)");
    // A reference replaces the inline unit, and clearing leaves none.
    inlineUnit.setUnitReference("lbl", "Other");
    // The new reference has no link yet, and the old inline numbers do not step in for it.
    EXPECT_FALSE(inlineUnit.getUnitDescriptor(out));
    // Having no unit counts as an answer: the call returns true with kind 7 and scale 0, unlike an
    // unlinked reference, which returns false.
    inlineUnit.clearUnit();
    ASSERT_TRUE(inlineUnit.getUnitDescriptor(out));
    EXPECT_EQ(out.text, "Invalid");
    EXPECT_EQ(out.kind, 7u);
    EXPECT_EQ(out.scale, 0.0);

    Property labels("Odd", 0, "", "", 0, 8);
    // Both strings hold single Latin-1 bytes that become two UTF-8 bytes, 0xB0 turning into 0xC2
    // 0xB0. The literal is split before C because C is a hex digit and would be read as part of
    // the escape.
    labels.setUnitReference("\xB0" "C", "\xB5V");
    EXPECT_EQ(labels.unitLabel(), "\xC2\xB0" "C") << "label and name are made valid UTF-8";
    EXPECT_EQ(labels.unitName(), "\xC2\xB5V");
}

} // namespace tdl_unit_test
