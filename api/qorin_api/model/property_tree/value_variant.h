#pragma once

#include "qorin_api/units/rational_scalar.h"
#include "qorin_api/units/scalar.h"

#include <boost/variant.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

// A range of two floats, the larger first. Written low..high, or one magnitude when symmetric.
struct ValueSpan {
    float high = 0.0f;
    float low = 0.0f;

    // Both bounds equal; NaN equals nothing.
    bool operator==(const ValueSpan& other) const { return high == other.high && low == other.low; }
    bool operator!=(const ValueSpan& other) const { return !(*this == other); }
};

// Six significant digits: {10, -10} as 10, {5, 0} as 0..5.
std::ostream& operator<<(std::ostream& out, const ValueSpan& span);

// A typed property value. The kind tag is kept beside the stored alternative; every typed
// accessor checks both and throws boost::bad_get when they disagree.
class ValueVariant {
public:
    enum Kind : int32_t { None = 0, Str = 1, DW = 2, F = 3, Scalar = 4, Span = 5, RationalScalar = 6 };
    // Alternative index = kind - 1.
    using Storage = boost::variant<std::string, uint32_t, float, ::Scalar, ValueSpan, ::RationalScalar>;

    ValueVariant() = default;
    ValueVariant(Kind kind, Storage value) : kind_(kind), value_(std::move(value)) {}
    explicit ValueVariant(std::string text) : kind_(Str), value_(std::move(text)) {}
    explicit ValueVariant(const char* text) : ValueVariant(std::string(text)) {}
    explicit ValueVariant(uint32_t dw) : kind_(DW), value_(dw) {}
    explicit ValueVariant(float f) : kind_(F), value_(f) {}
    explicit ValueVariant(::Scalar scalar) : kind_(Scalar), value_(scalar) {}
    explicit ValueVariant(ValueSpan span) : kind_(Span), value_(span) {}
    explicit ValueVariant(const ::RationalScalar& rational) : kind_(RationalScalar), value_(rational) {}

    Kind kind() const { return kind_; }
    bool isNone() const { return kind_ == None; }
    bool isStr() const { return kind_ == Str; }
    bool isScalar() const { return kind_ == Scalar; }
    bool isSpan() const { return kind_ == Span; }

    // DW as is; F truncated toward zero (NaN and out of the int32 range: 0x80000000); a text
    // by strtol in base 10, low 32 bits kept; else 0.
    uint32_t toDW() const;
    uint32_t getDW() const;
    // F as is, DW converted, a text by strtod; else 0.
    float getF() const;
    // Span as is, F x as {x, -x}; else {NaN, NaN}.
    ValueSpan getSpan() const;
    // DW and F; a text whose first character is a decimal digit.
    bool isNumeric() const;
    // Scalar as is; else {0, invalid unit}.
    ::Scalar getScalar() const;
    // Throws std::runtime_error "Not a rational scalar" for every other kind.
    ::RationalScalar getRationalScalar() const;
    // By the stored alternative: the text, decimal digits, floats as "%.9g", spans and units
    // as streamed; "" for None and for a failed conversion.
    std::string toString() const;

    // F and Span compare as spans; otherwise None or differing kinds are unequal (None
    // even to None), then the alternatives are compared.
    bool operator==(const ValueVariant& other) const;
    bool operator!=(const ValueVariant& other) const { return !(*this == other); }

private:
    template <class T>
    const T& stored() const
    {
        return boost::get<T>(value_);
    }

    Kind kind_ = None;
    Storage value_;
};
