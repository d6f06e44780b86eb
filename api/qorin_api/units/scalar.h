#pragma once

#include "qorin_api/units/unit_table.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// A single-precision number in the unit of its code. Eight bytes, passed by value.
// Operations between different kinds give the invalid Scalar {0.0, UNIT_INVALID}.
struct Scalar {
    float value = 0.0f;
    int32_t unit = UNIT_INVALID;

    int32_t kind() const { return unit & UNIT_KIND_MASK; }
    bool hasKind(int32_t code) const { return (code & UNIT_KIND_MASK) == kind(); }
    int exponent() const { return exponentOf(unit); }
    static int exponentOf(int32_t code);
    bool isValid() const { return unit != UNIT_INVALID && unit != UNIT_PLAIN; }

    Scalar convertTo(int32_t code) const;
    Scalar toBaseUnit() const { return convertTo(kind()); }
    Scalar abs() const;

    Scalar operator+(Scalar other) const;
    // Always in the kind's reference unit, even for equal codes: 5 mV - 2 mV is 0.003 V.
    Scalar operator-(Scalar other) const;
    Scalar operator*(float factor) const { return {value * factor, unit}; }
    Scalar operator/(float divisor) const { return {value / divisor, unit}; }
    Scalar& operator*=(float factor);
    Scalar& operator/=(float divisor);

    // Own value over the other's value in the own unit; unchecked (another kind divides by 0).
    float ratio(Scalar other) const;

    // The left operand is converted to the right one's unit. Incompatible operands answer
    // false for ==, > and >=, true for !=, < and <=.
    bool operator==(Scalar other) const;
    bool operator!=(Scalar other) const;
    bool operator<(Scalar other) const;
    bool operator<=(Scalar other) const;
    bool operator>(Scalar other) const;
    bool operator>=(Scalar other) const;
    // 1, 0 or -1; -1 for incompatible operands.
    int compare(Scalar other) const;
    int compareMagnitude(Scalar other) const;
    // True when the difference is at most tolerance (a fraction) relative to both values.
    bool nearlyEqual(Scalar other, double tolerance) const;

    // "%.6f" without trailing zeros, a blank and the unit's first name: 1.5 mV, 10 V, "5 " for
    // a code without a name.
    std::string toString() const;
};

// Scalar::toString.
std::ostream& operator<<(std::ostream& out, Scalar scalar);
