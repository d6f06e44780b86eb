/*
 * Implements the conversions, comparison and text form of ValueVariant. The conversions choose by
 * the kind tag and then read through stored(), which throws boost::bad_get if the storage holds
 * another type. Text output, and equality once the kinds have matched, use visitors that choose by
 * the stored type, so they do not throw on such a mismatch.
 */
#include "qorin_api/model/property_tree/value_variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>
#include <stdexcept>

std::ostream& operator<<(std::ostream& out, const ValueSpan& span)
{
    // For {10, -10} both magnitudes are 10 and one number is written. NaN is unequal to itself, so
    // a NaN span takes the second form.
    if (std::fabs(span.low) == std::fabs(span.high))
        return out << std::fabs(span.high);
    return out << span.low << ".." << span.high;
}

uint32_t ValueVariant::toDW() const
{
    switch (kind_) {
    case DW:
        return stored<uint32_t>();
    case F: {
        // The bound -2147483649 is not representable as a float and rounds to -2147483648, so the
        // int32 minimum itself fails the test below. It still gets the right bits, since the
        // fallback value is the same. The test is negated so that NaN, which fails both
        // comparisons, falls into it too.
        const float f = stored<float>();
        // Out of the int32 range (and NaN) the truncation answers the int32 minimum's bits.
        if (!(f > -2147483649.0f && f < 2147483648.0f))
            return 0x80000000u;
        // Goes through int32_t because converting a float of -1 or less straight to an unsigned
        // type is undefined. -1.5 becomes -1, then 0xFFFFFFFF.
        return static_cast<uint32_t>(static_cast<int32_t>(f));
    }
    case Str:
        return static_cast<uint32_t>(std::strtol(stored<std::string>().c_str(), nullptr, 10));
    default:
        return 0;
    }
}

uint32_t ValueVariant::getDW() const
{
    return kind_ == DW ? stored<uint32_t>() : toDW();
}

float ValueVariant::getF() const
{
    switch (kind_) {
    case F:
        return stored<float>();
    case DW:
        return static_cast<float>(stored<uint32_t>());
    case Str:
        return static_cast<float>(std::strtod(stored<std::string>().c_str(), nullptr));
    default:
        return 0.0f;
    }
}

ValueSpan ValueVariant::getSpan() const
{
    switch (kind_) {
    case Span:
        return stored<ValueSpan>();
    case F: {
        const float f = stored<float>();
        return {f, -f};
    }
    default: {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan};
    }
    }
}

bool ValueVariant::isNumeric() const
{
    switch (kind_) {
    // The value is read and dropped for its check alone: a tag that disagrees with the storage
    // throws here instead of answering true.
    case DW:
        (void)stored<uint32_t>();
        return true;
    case F:
        (void)stored<float>();
        return true;
    case Str: {
        const std::string& text = stored<std::string>();
        // The empty test has to come first, as front() on an empty string is undefined. A sign,
        // dot or space in front makes the text non-numeric.
        return !text.empty() && std::isdigit(text.front(), std::locale());
    }
    default:
        return false;
    }
}

::Scalar ValueVariant::getScalar() const
{
    // Inside the class, Scalar is the enumerator and ::Scalar the type; RationalScalar below
    // follows the same pattern.
    if (kind_ == Scalar)
        return stored<::Scalar>();
    return ::Scalar {0.0f, UNIT_INVALID};
}

::RationalScalar ValueVariant::getRationalScalar() const
{
    if (kind_ != RationalScalar)
        throw std::runtime_error("Not a rational scalar");
    return stored<::RationalScalar>();
}

namespace {

std::string floatText(float f)
{
    // NaN is spelled out here because the text printf gives for it varies between platforms.
    if (std::isnan(f))
        return std::signbit(f) ? "-nan" : "nan";
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    // An encoding error or a cut-off result gives empty text, never a partial number.
    if (length < 0 || static_cast<size_t>(length) >= sizeof text)
        return {};
    return text;
}

template <class T>
std::string streamedText(const T& value)
{
    // A new stream has the default precision of six digits, whatever the caller's streams are set
    // to.
    std::ostringstream out;
    out << value;
    return out ? out.str() : std::string();
}

struct TextVisitor : boost::static_visitor<std::string> {
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(uint32_t dw) const { return std::to_string(dw); }
    std::string operator()(float f) const { return floatText(f); }
    std::string operator()(const ::Scalar& s) const { return streamedText(s); }
    std::string operator()(const ValueSpan& span) const { return streamedText(span); }
    std::string operator()(const ::RationalScalar& r) const { return streamedText(r); }
};

struct SameAlternative : boost::static_visitor<bool> {
    // Catches two different stored types. For equal types the next overload is more specialised
    // and is chosen instead.
    template <class T, class U>
    bool operator()(const T&, const U&) const
    {
        return false;
    }
    template <class T>
    bool operator()(const T& left, const T& right) const
    {
        return left == right;
    }
    bool operator()(const ::Scalar& left, const ::Scalar& right) const { return left == right; }
};

} // namespace

std::string ValueVariant::toString() const
{
    // A default value needs no special case: its storage starts as the first alternative, an empty
    // string.
    return boost::apply_visitor(TextVisitor(), value_);
}

bool ValueVariant::operator==(const ValueVariant& other) const
{
    // Has to precede the kind check, which would reject F against Span. Two F values skip this and
    // compare as plain floats.
    if ((kind_ == Span && other.kind_ == F) || (kind_ == F && other.kind_ == Span))
        return getSpan() == other.getSpan();
    if (kind_ == None || kind_ != other.kind_)
        return false;
    return boost::apply_visitor(SameAlternative(), value_, other.value_);
}
