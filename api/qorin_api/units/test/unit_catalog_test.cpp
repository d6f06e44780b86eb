/*
 * Checks the catalog of physical quantities and their units: table content and order, searches by
 * code, symbol and dimension, and the route from a unit text to its kind, its quantity and its
 * eight exponents. Searches that fill a list append to it, so the tests clear the list between
 * calls or keep old entries to prove the appending. Lookups of one quantity return a pointer that
 * is null when nothing fits.
 */
#include "qorin_api/units/unit_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unit_catalog_test {

using Codes = std::vector<uint32_t>;
using Texts = std::vector<std::string>;
using Exponents = std::vector<int32_t>;

// Greek mu and the micro sign look alike but are different characters, as are omega and the ohm
// sign. Spelling out the UTF-8 bytes keeps them distinct whatever the editor or source encoding
// does.
const std::string kGreekMu = "\xCE\xBC";
const std::string kMicroSign = "\xC2\xB5";
const std::string kGreekOmega = "\xCE\xA9";
const std::string kOhmSign = "\xE2\x84\xA6";

// GoogleTest builds a new fixture for each test, so no test sees another one's catalog.
class UnitCatalogTest : public ::testing::Test {
protected:
    const units::UnitCatalog catalog;

    Exponents dimensionOfText(const std::string& unitText) const
    {
        Exponents dimension(8, 0);
        // An unknown text yields a kind without a quantity, so the null check leaves the eight
        // zeros in place. A kind that has units but no quantity, such as that of "kb", ends the
        // same way.
        if (const units::Quantity* quantity = catalog.quantityOfKind(catalog.kindOfSymbol(unitText)))
            quantity->dimensionExponents(dimension);
        return dimension;
    }
};

TEST_F(UnitCatalogTest, TablesInOrder)
{
    // The sizes are asserted, not just expected, because the fixed indexes below would otherwise
    // read past the end.
    ASSERT_EQ(catalog.quantities().size(), 14u);
    ASSERT_EQ(catalog.units().size(), 49u);
    const units::Quantity& resistance = catalog.quantities()[11];
    EXPECT_EQ(resistance.code, 0x00030000);
    EXPECT_EQ(resistance.name, "Resistance");
    EXPECT_EQ(resistance.unitName, "Ohm");
    EXPECT_EQ(resistance.symbol, kGreekOmega);
    EXPECT_EQ(resistance.aliases, (Texts {"Ohm", "R", kOhmSign}));
    EXPECT_EQ(catalog.quantities()[13].symbol, "m/s\xC2\xB2");
    EXPECT_EQ(catalog.quantities()[5].name, "Amount of Substance");

    struct Sample {
        size_t index;
        int32_t flags;
        uint32_t code;
        const char* name;
        std::string symbol;
        Texts aliases;
    };
    // In these codes 0x2000 marks a power of ten and 0x1000 a negative exponent, so 0x3006 is -6.
    // 0x4000 marks a power of two: a byte is 0x4003, or 2^3 bits, and an exabyte 0x403F, or 2^63
    // bits. A gram has -3 because the kilogram is the reference.
    const Sample samples[] = {
        {0, 0b011, 0x00013009, "Nanovolt", "nV", {}},
        {1, 0b011, 0x00013006, "Microvolt", kGreekMu + "V", {kMicroSign + "V", "uV"}},
        {3, 0b011, 0x00010000, "Volt", "V", {}},
        {8, 0b011, 0x00042003, "Kilohertz", "kHz", {}},
        {22, 0b111, 0x0010300F, "Femtometer", "fm", {}},
        {33, 0b011, 0x00113003, "Gram", "g", {}},
        {35, 0b011, 0x00033003, "Milliohm", "m" + kGreekOmega, {"mOhm", "mR"}},
        {37, 0b011, 0x00032003, "Kiloohm", "k" + kGreekOmega, {"kOhm", "kR"}},
        {40, 0b001, 0x001F0000, "Bit", "b", {"bit"}},
        {41, 0b001, 0x001F400A, "Kilobit", "Kib", {"Kibit", "kb", "kbit"}},
        {42, 0b001, 0x001F4003, "Byte", "B", {"Byte"}},
        {48, 0b001, 0x001F403F, "Exabyte", "EiB", {}},
    };
    for (const Sample& s : samples) {
        const units::Unit& unit = catalog.units()[s.index];
        EXPECT_EQ(unit.flags, s.flags) << s.name;
        EXPECT_EQ(static_cast<uint32_t>(unit.code), s.code) << s.name;
        EXPECT_EQ(unit.name, s.name);
        EXPECT_EQ(unit.symbol, s.symbol) << s.name;
        EXPECT_EQ(unit.aliases, s.aliases) << s.name;
    }
}

TEST_F(UnitCatalogTest, UnitCodesByKindOrCode)
{
    Codes out;
    // The code of the volt equals its kind, so asking for it lists the whole family in table order
    // and not the volt alone.
    catalog.unitCodes(0x00010000, out);
    EXPECT_EQ(out, (Codes {0x00013009, 0x00013006, 0x00013003, 0x00010000, 0x00012003, 0x00012006, 0x00012009}));

    out.clear();
    catalog.unitCodes(0x00013003, out);
    EXPECT_EQ(out, (Codes {0x00013003}));

    out.clear();
    catalog.unitCodes(units::ANY_UNIT, out);
    ASSERT_EQ(out.size(), 49u);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], static_cast<uint32_t>(catalog.units()[i].code));

    // Temperature has no units; the value-code millivolt lacks the power-of-ten bit.
    out = {1, 2};
    // A search without a match adds nothing and does not clear the list, so the 1 and 2 must
    // remain.
    catalog.unitCodes(0x00120000, out);
    catalog.unitCodes(0x00011003, out);
    EXPECT_EQ(out, (Codes {1, 2}));
}

TEST_F(UnitCatalogTest, UnitSymbolsWithAliases)
{
    // The first entry shows that results are appended. Each unit gives its symbol first, then its
    // aliases in table order.
    Texts out {"kept"};
    catalog.unitSymbols(0x00013006, out);
    EXPECT_EQ(out, (Texts {"kept", kGreekMu + "V", kMicroSign + "V", "uV"}));

    out.clear();
    catalog.unitSymbols(0x00030000, out);
    ASSERT_EQ(out.size(), 15u);
    EXPECT_EQ(Texts(out.begin(), out.begin() + 6), (Texts {"m" + kGreekOmega, "mOhm", "mR", kGreekOmega, "Ohm", "R"}));
    EXPECT_EQ(out.back(), "GR");
}

TEST_F(UnitCatalogTest, KindOfSymbol)
{
    // Case counts, so "UV" is unknown. Empty text gives 0 where unknown text gives ANY_UNIT, so
    // there are two answers without a usable kind.
    const std::pair<std::string, int32_t> cases[] = {
        {"uV", 0x00010000},
        {"UV", units::ANY_UNIT},
        {kMicroSign + "s", 0x00070000},
        {"Ohm", 0x00030000},
        {"Kilogram", units::ANY_UNIT}, // long names do not count
        {kOhmSign, units::ANY_UNIT},   // only the Resistance quantity lists it
        {"kb", 0x001F0000},
        {"g", 0x00110000},
        {"", 0},
    };
    for (const auto& [symbol, kind] : cases)
        EXPECT_EQ(catalog.kindOfSymbol(symbol), kind) << symbol;
}

TEST_F(UnitCatalogTest, QuantityLookups)
{
    // The exponents run metre, kilogram, second, ampere and so on, so this is m2 kg s-3 A-1. The
    // list must hold exactly eight numbers, and all zeros match no quantity.
    const units::Quantity* voltage = catalog.quantityWithDimensions({2, 1, -3, -1, 0, 0, 0, 0});
    ASSERT_NE(voltage, nullptr);
    EXPECT_EQ(voltage->symbol, "V");
    EXPECT_EQ(catalog.quantityWithDimensions(Exponents(8, 0)), nullptr);
    EXPECT_EQ(catalog.quantityWithDimensions({2, 1, -3, -1, 0, 0, 0}), nullptr);
    EXPECT_EQ(catalog.quantityWithDimensions({2, 1, -3, -1, 0, 0, 0, 0, 0}), nullptr);

    ASSERT_NE(catalog.quantityOfKind(0x00040000), nullptr);
    EXPECT_EQ(catalog.quantityOfKind(0x00040000)->name, "Frequency");
    // 0x001F0000 has units but no quantity, and 0x00010003 fails because the lower bits must be
    // clear.
    for (const int32_t kind : {0, units::ANY_UNIT, 0x001F0000, 0x00010003})
        EXPECT_EQ(catalog.quantityOfKind(kind), nullptr) << std::hex << kind;
}

TEST_F(UnitCatalogTest, UnitTextsToDimensions)
{
    // A prefix does not alter the dimension, so the milliohm gives the exponents of the ohm.
    EXPECT_EQ(dimensionOfText("m" + kGreekOmega), (Exponents {2, 1, -3, -2, 0, 0, 0, 0}));
    EXPECT_EQ(dimensionOfText("km"), (Exponents {1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dimensionOfText("kHz"), (Exponents {0, 0, -1, 0, 0, 0, 0, 0}));
    for (const char* none : {"kb", "", "parsec"})
        EXPECT_EQ(dimensionOfText(none), Exponents(8, 0)) << none;
}

TEST(Quantity, DimensionExponents)
{
    units::Quantity quantity;
    quantity.setDimensions(1, 2, 3, 4, 5, 6, 7, 8);
    // The output is resized to exactly eight entries, whether it starts longer or empty.
    Exponents longer(10, -1);
    quantity.dimensionExponents(longer);
    EXPECT_EQ(longer, (Exponents {1, 2, 3, 4, 5, 6, 7, 8}));
    Exponents empty;
    quantity.dimensionExponents(empty);
    EXPECT_EQ(empty, (Exponents {1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace unit_catalog_test
