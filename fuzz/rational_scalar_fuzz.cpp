// Exact values: RationalScalar texts, printed back as fractions and read again.

#include "fuzz_target.h"

#include "qorin_api/units/rational_scalar.h"

#include <boost/rational.hpp>

#include <sstream>
#include <stdexcept>

namespace fuzz_rational_scalar {

std::string asFraction(const RationalScalar& value)
{
    std::ostringstream out;
    out << rationalAsFraction << value;
    return out.str();
}

std::string asDecimal(const RationalScalar& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Read back as it was read: a unit given apart may be one the text grammar cannot spell ("mV/mA").
void checkValue(const RationalScalar& value, bool unitApart)
{
    FUZZ_CHECK(value.value().denominator() > 0);
    if (!value.isValid())
        return;
    const std::string printed = asFraction(value);
    const RationalScalar again =
        unitApart ? RationalScalar::parseWithUnit(printed, unitName(value.unit())) : RationalScalar::parse(printed);
    FUZZ_CHECK(again.value() == value.value());
    FUZZ_CHECK(again.unit() == value.unit());
    FUZZ_CHECK(value.compare(value) == 0);
    FUZZ_CHECK(!asDecimal(value).empty());
    if (value.value().numerator() == 0)
        return;
    try {
        FUZZ_CHECK(quantize(value, value).steps == 1);
    } catch (const std::overflow_error&) {
    }
}

} // namespace fuzz_rational_scalar

QN_FUZZ_TARGET(rational_scalar)
{
    using namespace fuzz_rational_scalar;
    const std::string text(fuzz::textOf(data, size));
    try {
        checkValue(RationalScalar::parse(text), false);
        // A second reading with the unit given apart: the text behind the first blank names it.
        const auto blank = text.find(' ');
        if (blank != std::string::npos)
            checkValue(RationalScalar::parseWithUnit(text.substr(0, blank), text.substr(blank + 1)), true);
    } catch (const boost::bad_rational&) {
        // A zero denominator.
    }
    return 0;
}
