#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace units {
class UnitCatalog;
}

namespace math_expr {

// Value range and unit of an expression's result.
struct ValueInfo {
    // All finite doubles, no unit.
    ValueInfo();
    ValueInfo(double minimum, double maximum);
    // The dimension is taken from the unit's quantity in the catalogue (none: all zero).
    ValueInfo(const units::UnitCatalog* catalog, std::string unit, double minimum, double maximum);

    // The symbol of the quantity with this dimension, else its exponent text; empty without
    // a catalogue. The stored unit text is not consulted.
    std::string unitText() const;

    double minimum;
    double maximum;
    const units::UnitCatalog* catalog = nullptr; // not owned
    std::string unit;
    std::vector<std::int32_t> dimension; // always 8 exponents: m, kg, s, A, K, mol, cd, rad
};

// Equal ranges (a NaN bound never matches) and equal unit texts.
bool operator==(const ValueInfo& a, const ValueInfo& b);
std::ostream& operator<<(std::ostream& out, const ValueInfo& info);

} // namespace math_expr
