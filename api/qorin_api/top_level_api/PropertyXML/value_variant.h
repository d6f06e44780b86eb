#pragma once

#include "qorin_api/units/rational_scalar.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <string>
#include <variant>

// A range of two floats, the larger first.
struct ValueSpan {
    float high = 0.0f;
    float low = 0.0f;
};

// A typed property value. Kind and alternative are set together; a default value is None.
class ValueVariant {
public:
    enum Kind : int32_t { None = 0, Str = 1, DW = 2, F = 3, Scalar = 4, Span = 5, RationalScalar = 6 };

    ValueVariant() = default;
    explicit ValueVariant(std::string text) : kind_(Str), value_(std::move(text)) {}
    explicit ValueVariant(const char* text) : ValueVariant(std::string(text)) {}
    explicit ValueVariant(uint32_t dw) : kind_(DW), value_(dw) {}
    explicit ValueVariant(float f) : kind_(F), value_(f) {}
    explicit ValueVariant(::Scalar scalar) : kind_(Scalar), value_(scalar) {}
    explicit ValueVariant(ValueSpan span) : kind_(Span), value_(span) {}
    explicit ValueVariant(const ::RationalScalar& rational) : kind_(RationalScalar), value_(rational) {}

    Kind kind() const { return kind_; }
    bool isNone() const { return kind_ == None; }

    // DW as is, F truncated toward zero, a text by strtol in base 10 (low 32 bits); else 0.
    uint32_t getDW() const;
    // F as is, DW converted, a text by strtod; else 0.
    float getF() const;
    // Throws std::runtime_error "Not a rational scalar" for every other kind.
    ::RationalScalar getRationalScalar() const;
    // A text unchanged, numbers as boost::lexical_cast writes them; "" for None.
    std::string toString() const;

private:
    Kind kind_ = None;
    std::variant<std::string, uint32_t, float, ::Scalar, ValueSpan, ::RationalScalar> value_;
};
