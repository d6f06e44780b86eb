#pragma once

#include "qorin_api/units/unit_expression.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace units {

// Exponents over the base dimensions m, kg, s, A, K, mol, cd, rad, in that order.
using Dimensions = std::array<int32_t, 8>;

// Catalogue unit codes: bits 31-16 the kind, bit 14 powers of two, bit 13 powers of ten,
// bit 12 a negative exponent, bits 11-0 its magnitude (millivolt 0x00013003, byte
// 0x001F4003). They differ from the value unit codes, which have no base bit.
constexpr int32_t ANY_UNIT = static_cast<int32_t>(0xFFFF0000u);

struct Quantity {
    int32_t code = 0; // the kind, bits 15-0 clear
    std::string name;
    std::string unitName;
    std::string symbol;
    std::vector<std::string> aliases;
    Dimensions dimensions {};

    // Makes out exactly 8 entries long, holding the dimension vector.
    void dimensionExponents(std::vector<int32_t>& out) const;
    void setDimensions(int32_t length, int32_t mass, int32_t time, int32_t current, int32_t temperature,
                       int32_t substance, int32_t luminousIntensity, int32_t angle);

    UnitExpression splitTerms() const;
    std::string toUtf8() const;
    std::string toText(bool latin1) const;
    std::wstring toWide() const;
};

struct Unit {
    int32_t flags = 0; // three family flags in bits 0-2, read by nothing
    int32_t code = 0;
    std::string name;
    std::string symbol;
    std::vector<std::string> aliases;
};

// The quantities and units the expression language knows. Read-only once constructed; every
// lookup scans in table order and the first match wins. Symbols compare byte for byte.
class UnitCatalog {
public:
    UnitCatalog();

    const std::vector<Quantity>& quantities() const { return quantities_; }
    const std::vector<Unit>& units() const { return units_; }

    // A kind code matches its whole family, ANY_UNIT every unit, another code only itself.
    void unitCodes(int32_t code, std::vector<uint32_t>& out) const;
    // The symbol and then the aliases of every matching unit.
    void unitSymbols(int32_t code, std::vector<std::string>& out) const;

    // The kind of the unit with this symbol or alias; 0 for an empty text, ANY_UNIT when no
    // unit has it (long names and quantity aliases never match).
    int32_t kindOfSymbol(const std::string& symbol) const;
    const Quantity* quantityOfKind(int32_t kind) const;
    // A list of other than 8 entries matches none.
    const Quantity* quantityWithDimensions(const std::vector<int32_t>& dimensions) const;

private:
    std::vector<Quantity> quantities_;
    std::vector<Unit> units_;
};

} // namespace units
