/*
 * Calculates with single-precision values whose unit code packs a kind and a decimal exponent.
 * Whatever mixes units goes through convertTo(), which scales by a power of ten within one kind
 * and otherwise returns the invalid Scalar. The comparison operators share convertForComparison(),
 * which brings the left operand into the right one's unit and reports whether that worked, so each
 * operator only decides what an incompatible pair answers.
 */
#include "qorin_api/units/scalar.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <ostream>

namespace {

// "%o" keeps its published code 0x00090001, whose exponent bits say +1; a per mille is a
// tenth of a percent, so it converts with -1.
constexpr int32_t kPerMilleCode = 0x00090001;

// 10^exponent as pow(10.0, exponent) gives it, without the call for the usual prefixes: the
// literals are the correctly rounded powers.
double powerOfTen(int exponent)
{
    static constexpr double kPositive[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static constexpr double kNegative[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                           1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                           1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
    // Bounds both tables, which must therefore keep the same length; 10^22 is the largest power of
    // ten a double holds exactly.
    constexpr int kLast = static_cast<int>(std::size(kPositive)) - 1;
    if (exponent >= 0 && exponent <= kLast)
        return kPositive[exponent];
    if (exponent < 0 && exponent >= -kLast)
        return kNegative[-exponent];
    return std::pow(10.0, exponent);
}

struct Converted {
    bool compatible;
    float left;
    float right;
};

Converted convertForComparison(Scalar left, Scalar right)
{
    const Scalar converted = left.convertTo(right.unit);
    // An invalid left operand stays invalid even against an invalid right one, so two such Scalars
    // are not equal.
    return {converted.unit != UNIT_INVALID, converted.value, right.value};
}

int threeWay(float left, float right)
{
    if (left > right)
        return 1;
    if (left < right)
        return -1;
    return 0;
}

// A relative difference that neither overflows nor underflows.
double safeRelative(double difference, double reference)
{
    // A zero reference with a non-zero difference ends here as DBL_MAX; two zeros fall through to
    // the next test and give 0, so 0 / 0 is not reached.
    if (reference < 1.0 && difference > reference * DBL_MAX)
        return DBL_MAX;
    if (difference == 0.0)
        return 0.0;
    if (reference > 1.0 && difference < reference * DBL_MIN)
        return 0.0;
    return difference / reference;
}

} // namespace

int Scalar::exponentOf(int32_t code)
{
    if (code == kPerMilleCode)
        return -1;
    // The low 12 bits hold the size and bit 0x1000 the sign: 0x1003 gives -3, 0x0003 gives 3.
    const int magnitude = code & 0xFFF;
    return (code & 0x1000) != 0 ? -magnitude : magnitude;
}

Scalar Scalar::convertTo(int32_t code) const
{
    if (code == unit)
        return *this;
    if (!hasKind(code))
        return {};
    const int from = exponent();
    const int to = exponentOf(code);
    // Without a difference in exponent the own code is kept, so the returned unit need not equal
    // code.
    if (from == to)
        return *this;
    // Scaled in double and narrowed once: 2500 going from exponent -3 to exponent 0 is 2500 *
    // 10^-3 = 2.5.
    return {static_cast<float>(powerOfTen(from - to) * static_cast<double>(value)), code};
}

Scalar Scalar::abs() const
{
    return {std::fabs(value), unit};
}

Scalar Scalar::operator+(Scalar other) const
{
    if (!hasKind(other.unit))
        return {};
    // Equal codes keep their unit, so 2 mV + 3 mV is 5 mV, while 2 mV + 1 V is 1.002 V in the
    // reference unit.
    const int32_t common = unit == other.unit ? unit : kind();
    return {convertTo(common).value + other.convertTo(common).value, common};
}

Scalar Scalar::operator-(Scalar other) const
{
    if (!hasKind(other.unit))
        return {};
    const int32_t common = kind();
    return {convertTo(common).value - other.convertTo(common).value, common};
}

Scalar& Scalar::operator*=(float factor)
{
    value *= factor;
    return *this;
}

Scalar& Scalar::operator/=(float divisor)
{
    value /= divisor;
    return *this;
}

float Scalar::ratio(Scalar other) const
{
    return value / other.convertTo(unit).value;
}

bool Scalar::operator==(Scalar other) const
{
    const Converted c = convertForComparison(*this, other);
    return c.compatible && !(c.left > c.right) && !(c.right > c.left);
}

bool Scalar::operator!=(Scalar other) const
{
    const Converted c = convertForComparison(*this, other);
    return !c.compatible || c.left > c.right || c.right > c.left;
}

bool Scalar::operator<(Scalar other) const
{
    const Converted c = convertForComparison(*this, other);
    return !c.compatible || c.right > c.left;
}

bool Scalar::operator<=(Scalar other) const
{
    const Converted c = convertForComparison(*this, other);
    return !c.compatible || !(c.left > c.right);
}

bool Scalar::operator>(Scalar other) const
{
    const Converted c = convertForComparison(*this, other);
    return c.compatible && c.left > c.right;
}

bool Scalar::operator>=(Scalar other) const
{
    const Converted c = convertForComparison(*this, other);
    return c.compatible && !(c.left < c.right);
}

int Scalar::compare(Scalar other) const
{
    const Converted c = convertForComparison(*this, other);
    return c.compatible ? threeWay(c.left, c.right) : -1;
}

int Scalar::compareMagnitude(Scalar other) const
{
    const Converted c = convertForComparison(*this, other);
    // Signs are dropped after the conversion: -3 V against 2 V gives 1 here and -1 from compare().
    return c.compatible ? threeWay(std::fabs(c.left), std::fabs(c.right)) : -1;
}

bool Scalar::nearlyEqual(Scalar other, double tolerance) const
{
    const Scalar converted = convertTo(other.unit);
    if (converted.unit == UNIT_INVALID || converted.unit == UNIT_PLAIN)
        return false;
    const double a = converted.value;
    const double b = other.value;
    const double difference = std::fabs(a - b);
    // Both values must pass: 100 and 90 differ by 0.1 of one but 0.111 of the other, so a
    // tolerance of 0.105 answers false.
    return safeRelative(difference, std::fabs(b)) <= tolerance && safeRelative(difference, std::fabs(a)) <= tolerance;
}

std::string Scalar::toString() const
{
    // Wide enough for any float: 39 digits, a sign, the point and six decimals make 47 characters.
    char text[64];
    int length = std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    if (length < 0 || length >= static_cast<int>(sizeof text))
        length = static_cast<int>(std::strlen(text));
    // Infinity and NaN texts have no point and stay whole. 10.000000 loses its zeros and then the
    // point, giving 10.
    if (std::memchr(text, '.', static_cast<size_t>(length)) != nullptr) {
        while (length > 0 && text[length - 1] == '0')
            --length;
        while (length > 0 && text[length - 1] == '.')
            --length;
    }
    std::string result(text, static_cast<size_t>(length));
    result += ' ';
    result += unitName(unit);
    return result;
}

std::ostream& operator<<(std::ostream& out, Scalar scalar)
{
    return out << scalar.toString();
}
