// The only user of Spirit in the library: keep it in this file.
#include "qorin_api/units/rational_scalar_grammar.h"

#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/optional.hpp>
#include <boost/spirit/include/qi.hpp>
#include <boost/variant.hpp>

#include <limits>
#include <numeric>

namespace rational_scalar_private::adapted {

struct Fraction_ {
    int64_t numerator = 0;
    int64_t denominator = 1;
};

struct RealRepresentation_ {
    boost::optional<char> sign;
    std::string integerDigits;
    std::string fractionDigits;
};

using Number_ = boost::variant<int64_t, Fraction_, RealRepresentation_>;

struct Parts_ {
    Number_ number;
    std::string unit;
};

} // namespace rational_scalar_private::adapted

BOOST_FUSION_ADAPT_STRUCT(rational_scalar_private::adapted::Fraction_, numerator, denominator)
BOOST_FUSION_ADAPT_STRUCT(rational_scalar_private::adapted::RealRepresentation_, sign, integerDigits, fractionDigits)
BOOST_FUSION_ADAPT_STRUCT(rational_scalar_private::adapted::Parts_, number, unit)

namespace rational_scalar_private {
namespace {

namespace qi = boost::spirit::qi;
namespace ascii = boost::spirit::ascii;
using namespace adapted;

using Iterator = std::string::const_iterator;
using Skipper = ascii::space_type;

// Exponent notation is not part of it: 1e3 Hz reads as 1 with the unit word "e".
struct Grammar : qi::grammar<Iterator, Parts_(), Skipper> {
    Grammar() : Grammar::base_type(parts)
    {
        fraction = qi::long_long >> '/' >> qi::long_long;
        decimal = -qi::char_("-+") >> +qi::char_("0-9") >> '.' >> +qi::char_("0-9");
        integer = qi::long_long;
        number = fraction | decimal | integer;
        unit = *qi::char_("a-zA-Z");
        parts = number >> unit;
    }

    qi::rule<Iterator, Parts_(), Skipper> parts;
    qi::rule<Iterator, Number_(), Skipper> number;
    qi::rule<Iterator, Fraction_(), Skipper> fraction;
    qi::rule<Iterator, int64_t(), Skipper> integer;
    // Without a skipper these are single lexemes (blanks are skipped only in front).
    qi::rule<Iterator, RealRepresentation_()> decimal;
    qi::rule<Iterator, std::string()> unit;
};

constexpr uint64_t kInt64Max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
constexpr size_t kMaxExactFractionDigits = 18; // 10^18 is the largest power of ten in 64 bits

uint64_t magnitude(int64_t value)
{
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// Reduces sign * numerator / denominator; false when the result does not fit.
bool makeRational(bool negative, uint64_t numerator, uint64_t denominator, Rational& out)
{
    const uint64_t divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    if (denominator > kInt64Max || numerator > kInt64Max + (negative ? 1 : 0))
        return false;
    // Negated in unsigned arithmetic, so that -2^63 is reachable.
    out.assign(static_cast<int64_t>(negative ? 0 - numerator : numerator), static_cast<int64_t>(denominator));
    return true;
}

struct ToRational : boost::static_visitor<bool> {
    Rational& out;

    explicit ToRational(Rational& result) : out(result) {}

    bool operator()(int64_t value) const
    {
        out = value;
        return true;
    }

    bool operator()(const Fraction_& fraction) const
    {
        if (fraction.denominator == 0)
            throw boost::bad_rational(); // "bad rational: zero denominator"
        const uint64_t numerator = magnitude(fraction.numerator);
        const uint64_t denominator = magnitude(fraction.denominator);
        if (numerator == 0) {
            out = 0;
            return true;
        }
        if (denominator / std::gcd(numerator, denominator) > kInt64Max)
            throw boost::bad_rational("bad rational: non-zero singular denominator");
        return makeRational((fraction.numerator < 0) != (fraction.denominator < 0), numerator, denominator, out);
    }

    // Exact, as long as the digits fit: no more than 18 significant fraction digits.
    bool operator()(const RealRepresentation_& real) const
    {
        uint64_t integer = 0;
        if (!readDigits(real.integerDigits, integer))
            return false;
        std::string fraction = real.fractionDigits;
        fraction.erase(fraction.find_last_not_of('0') + 1);
        if (fraction.size() > kMaxExactFractionDigits)
            return false;
        uint64_t fractionValue = 0;
        readDigits(fraction, fractionValue);
        uint64_t scale = 1;
        for (size_t i = 0; i < fraction.size(); ++i)
            scale *= 10;
        uint64_t numerator = 0;
        if (__builtin_mul_overflow(integer, scale, &numerator) ||
            __builtin_add_overflow(numerator, fractionValue, &numerator))
            return false;
        return makeRational(real.sign && *real.sign == '-', numerator, scale, out);
    }

    static bool readDigits(const std::string& digits, uint64_t& value)
    {
        value = 0;
        for (const char digit : digits) {
            if (__builtin_mul_overflow(value, 10u, &value) ||
                __builtin_add_overflow(value, static_cast<uint64_t>(digit - '0'), &value))
                return false;
        }
        return value <= kInt64Max;
    }
};

} // namespace

bool parseNumberAndUnit(const std::string& text, Rational& number, std::string& unitWord)
{
    const Grammar grammar;
    Parts_ parts;
    Iterator first = text.begin();
    if (!qi::phrase_parse(first, text.end(), grammar, ascii::space, parts))
        return false;
    if (!boost::apply_visitor(ToRational(number), parts.number))
        return false;
    unitWord = std::move(parts.unit);
    return true;
}

} // namespace rational_scalar_private
