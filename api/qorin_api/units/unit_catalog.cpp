#include "qorin_api/units/unit_catalog.h"

#include <algorithm>
#include <span>

namespace units {
namespace {

// Spelled out in bytes: several of these letters look alike.
#define QN_GREEK_MU "\xCE\xBC"       // U+03BC, the primary symbols of micro units
#define QN_MICRO_SIGN "\xC2\xB5"     // U+00B5
#define QN_GREEK_OMEGA "\xCE\xA9"    // U+03A9, the ohm symbols
#define QN_OHM_SIGN "\xE2\x84\xA6"   // U+2126
#define QN_SUPERSCRIPT_TWO "\xC2\xB2"

using Aliases = std::array<const char*, 3>; // unused places null

struct QuantityRow {
    int32_t code;
    const char* name;
    const char* unitName;
    const char* symbol;
    Aliases aliases;
    Dimensions dimensions;
};

constexpr QuantityRow kQuantities[] = {
    {0x00100000, "Length", "Meter", "m", {}, {1, 0, 0, 0, 0, 0, 0, 0}},
    {0x00110000, "Mass", "Kilogram", "kg", {}, {0, 1, 0, 0, 0, 0, 0, 0}},
    {0x00070000, "Time", "Second", "s", {}, {0, 0, 1, 0, 0, 0, 0, 0}},
    {0x00020000, "Electric Current", "Ampere", "A", {}, {0, 0, 0, 1, 0, 0, 0, 0}},
    {0x00120000, "Temperature", "Kelvin", "K", {}, {0, 0, 0, 0, 1, 0, 0, 0}},
    {0x00150000, "Amount of Substance", "Mole", "mol", {}, {0, 0, 0, 0, 0, 1, 0, 0}},
    {0x00160000, "Luminous Intensity", "Candela", "cd", {}, {0, 0, 0, 0, 0, 0, 1, 0}},
    {0x00130000, "Angle", "Radian", "rad", {}, {0, 0, 0, 0, 0, 0, 0, 1}},
    {0x00040000, "Frequency", "Hertz", "Hz", {}, {0, 0, -1, 0, 0, 0, 0, 0}},
    {0x00140000, "Power", "Watt", "W", {}, {2, 1, -3, 0, 0, 0, 0, 0}},
    {0x00010000, "Voltage", "Volt", "V", {}, {2, 1, -3, -1, 0, 0, 0, 0}},
    {0x00030000, "Resistance", "Ohm", QN_GREEK_OMEGA, {"Ohm", "R", QN_OHM_SIGN}, {2, 1, -3, -2, 0, 0, 0, 0}},
    {0x00170000, "Velocity", "Meter per second", "m/s", {}, {1, 0, -1, 0, 0, 0, 0, 0}},
    {0x00180000, "Acceleration", "Meter per second squared", "m/s" QN_SUPERSCRIPT_TWO, {}, {1, 0, -2, 0, 0, 0, 0, 0}},
};

struct MemberRow {
    const char* name;
    const char* symbol;
    int exponent;
    Aliases aliases;
};

constexpr MemberRow kVoltage[] = {
    {"Nanovolt", "nV", -9, {}},
    {"Microvolt", QN_GREEK_MU "V", -6, {QN_MICRO_SIGN "V", "uV"}},
    {"Millivolt", "mV", -3, {}},
    {"Volt", "V", 0, {}},
    {"Kilovolt", "kV", 3, {}},
    {"Megavolt", "MV", 6, {}},
    {"Gigavolt", "GV", 9, {}},
};

constexpr MemberRow kFrequency[] = {
    {"Hertz", "Hz", 0, {}},
    {"Kilohertz", "kHz", 3, {}},
    {"Megahertz", "MHz", 6, {}},
    {"Gigahertz", "GHz", 9, {}},
};

constexpr MemberRow kCurrent[] = {
    {"Nanoampere", "nA", -9, {}},
    {"Microampere", QN_GREEK_MU "A", -6, {QN_MICRO_SIGN "A", "uA"}},
    {"Milliampere", "mA", -3, {}},
    {"Ampere", "A", 0, {}},
    {"Kiloampere", "kA", 3, {}},
    {"Megaampere", "MA", 6, {}},
    {"Gigaampere", "GA", 9, {}},
};

constexpr MemberRow kTime[] = {
    {"Nanosecond", "ns", -9, {}},
    {"Microsecond", QN_GREEK_MU "s", -6, {QN_MICRO_SIGN "s", "us"}},
    {"Millisecond", "ms", -3, {}},
    {"Second", "s", 0, {}},
};

constexpr MemberRow kLength[] = {
    {"Femtometer", "fm", -15, {}},
    {"Picometer", "pm", -12, {}},
    {"Nanometer", "nm", -9, {}},
    {"Micrometer", QN_GREEK_MU "m", -6, {QN_MICRO_SIGN "m", "um"}},
    {"Millimeter", "mm", -3, {}},
    {"Centimeter", "cm", -2, {}},
    {"Decimeter", "dm", -1, {}},
    {"Meter", "m", 0, {}},
    {"Kilometer", "km", 3, {}},
    {"Megameter", "Mm", 6, {}},
};

constexpr MemberRow kMass[] = {
    {"Milligram", "mg", -6, {}},
    {"Gram", "g", -3, {}},
    {"Kilogram", "kg", 0, {}},
};

constexpr MemberRow kResistance[] = {
    {"Milliohm", "m" QN_GREEK_OMEGA, -3, {"mOhm", "mR"}},
    {"Ohm", QN_GREEK_OMEGA, 0, {"Ohm", "R"}},
    {"Kiloohm", "k" QN_GREEK_OMEGA, 3, {"kOhm", "kR"}},
    {"Megaohm", "M" QN_GREEK_OMEGA, 6, {"MOhm", "MR"}},
    {"Gigaohm", "G" QN_GREEK_OMEGA, 9, {"GOhm", "GR"}},
};

constexpr MemberRow kInformation[] = {
    {"Bit", "b", 0, {"bit"}},
    {"Kilobit", "Kib", 10, {"Kibit", "kb", "kbit"}},
    {"Byte", "B", 3, {"Byte"}},
    {"Kilobyte", "KiB", 13, {"kB"}},
    {"Megabyte", "MiB", 23, {}},
    {"Gigabyte", "GiB", 33, {}},
    {"Terabyte", "TiB", 43, {}},
    {"Petabyte", "PiB", 53, {}},
    {"Exabyte", "EiB", 63, {}},
};

#undef QN_GREEK_MU
#undef QN_MICRO_SIGN
#undef QN_GREEK_OMEGA
#undef QN_OHM_SIGN
#undef QN_SUPERSCRIPT_TWO

struct FamilyRow {
    int32_t kind;
    int base;
    int32_t flags;
    std::span<const MemberRow> members;
};

constexpr FamilyRow kFamilies[] = {
    {0x0001, 10, 0b011, kVoltage}, {0x0004, 10, 0b011, kFrequency}, {0x0002, 10, 0b011, kCurrent},
    {0x0007, 10, 0b011, kTime},    {0x0010, 10, 0b111, kLength},    {0x0011, 10, 0b011, kMass},
    {0x0003, 10, 0b011, kResistance}, {0x001F, 2, 0b001, kInformation},
};

constexpr int32_t kPowersOfTwo = 0x4000;
constexpr int32_t kPowersOfTen = 0x2000;
constexpr int32_t kNegativeExponent = 0x1000;
constexpr uint32_t kKindMask = 0xFFFF0000u;

// A reference unit (exponent 0) has bits 15-0 clear.
constexpr int32_t unitCode(int32_t kind, int base, int exponent)
{
    const int32_t code = kind << 16;
    if (exponent == 0)
        return code;
    return code | (base == 2 ? kPowersOfTwo : kPowersOfTen) | (exponent < 0 ? kNegativeExponent : 0) |
           (exponent < 0 ? -exponent : exponent);
}

std::vector<std::string> aliasList(const Aliases& aliases)
{
    std::vector<std::string> list;
    for (const char* alias : aliases) {
        if (alias != nullptr)
            list.emplace_back(alias);
    }
    return list;
}

bool matches(const Unit& unit, int32_t code)
{
    return unit.code == code || code == ANY_UNIT ||
           (static_cast<uint32_t>(unit.code) & kKindMask) == static_cast<uint32_t>(code);
}

} // namespace

void Quantity::dimensionExponents(std::vector<int32_t>& out) const
{
    out.assign(dimensions.begin(), dimensions.end());
}

void Quantity::setDimensions(int32_t length, int32_t mass, int32_t time, int32_t current, int32_t temperature,
                             int32_t substance, int32_t luminousIntensity, int32_t angle)
{
    dimensions = {length, mass, time, current, temperature, substance, luminousIntensity, angle};
}

UnitExpression Quantity::splitTerms() const
{
    return units::splitTerms(dimensions);
}

std::string Quantity::toUtf8() const
{
    const UnitExpression expression = splitTerms();
    return formatTermsUtf8(expression.numerator, expression.denominator);
}

std::string Quantity::toText(bool latin1) const
{
    const UnitExpression expression = splitTerms();
    return formatTermsNarrow(expression.numerator, expression.denominator, latin1);
}

std::wstring Quantity::toWide() const
{
    const UnitExpression expression = splitTerms();
    return formatTermsWide(expression.numerator, expression.denominator);
}

UnitCatalog::UnitCatalog()
{
    for (const QuantityRow& row : kQuantities)
        quantities_.push_back({row.code, row.name, row.unitName, row.symbol, aliasList(row.aliases), row.dimensions});
    for (const FamilyRow& family : kFamilies) {
        for (const MemberRow& member : family.members) {
            units_.push_back({family.flags, unitCode(family.kind, family.base, member.exponent), member.name,
                              member.symbol, aliasList(member.aliases)});
        }
    }
}

void UnitCatalog::unitCodes(int32_t code, std::vector<uint32_t>& out) const
{
    for (const Unit& unit : units_) {
        if (matches(unit, code))
            out.push_back(static_cast<uint32_t>(unit.code));
    }
}

void UnitCatalog::unitSymbols(int32_t code, std::vector<std::string>& out) const
{
    for (const Unit& unit : units_) {
        if (!matches(unit, code))
            continue;
        out.push_back(unit.symbol);
        out.insert(out.end(), unit.aliases.begin(), unit.aliases.end());
    }
}

int32_t UnitCatalog::kindOfSymbol(const std::string& symbol) const
{
    if (symbol.empty())
        return 0;
    for (const Unit& unit : units_) {
        if (unit.symbol == symbol || std::find(unit.aliases.begin(), unit.aliases.end(), symbol) != unit.aliases.end())
            return static_cast<int32_t>(static_cast<uint32_t>(unit.code) & kKindMask);
    }
    return ANY_UNIT;
}

const Quantity* UnitCatalog::quantityOfKind(int32_t kind) const
{
    const auto found = std::find_if(quantities_.begin(), quantities_.end(),
                                    [kind](const Quantity& quantity) { return quantity.code == kind; });
    return found != quantities_.end() ? &*found : nullptr;
}

const Quantity* UnitCatalog::quantityWithDimensions(const std::vector<int32_t>& dimensions) const
{
    if (dimensions.size() != std::tuple_size_v<Dimensions>)
        return nullptr;
    const auto found = std::find_if(quantities_.begin(), quantities_.end(), [&dimensions](const Quantity& quantity) {
        return std::equal(quantity.dimensions.begin(), quantity.dimensions.end(), dimensions.begin());
    });
    return found != quantities_.end() ? &*found : nullptr;
}

} // namespace units
