// The only user of Spirit in the library: keep it in this file.
#include "qorin_api/units/rational_scalar_grammar.h"

#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/optional.hpp>
#include <boost/spirit/include/qi.hpp>
#include <boost/variant.hpp>

#include <limits>
#include <numeric>
#include <utility>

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

using Wide = unsigned __int128;

constexpr uint64_t kInt64Max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
// 10^38 is the largest power of ten in 128 bits.
constexpr size_t kMaxExactFractionDigits = 38;

uint64_t magnitude(int64_t value)
{
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

Wide greatestCommonDivisor(Wide a, Wide b)
{
    while (b != 0)
        a = std::exchange(b, a % b);
    return a;
}

// Reduces sign * numerator / denominator; false when the result does not fit.
bool makeRational(bool negative, Wide numerator, Wide denominator, Rational& out)
{
    const Wide divisor = greatestCommonDivisor(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    if (denominator > kInt64Max || numerator > Wide{kInt64Max} + (negative ? 1 : 0))
        return false;
    // Negated in unsigned arithmetic, so that -2^63 is reachable.
    const auto narrow = static_cast<uint64_t>(numerator);
    out.assign(static_cast<int64_t>(negative ? 0 - narrow : narrow), static_cast<int64_t>(denominator));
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

    // Exact whenever the reduced fraction fits, within 128-bit digits: refused are decimals
    // whose digits pass 2^128 or that keep more than 38 fraction digits (of those only long
    // binary fractions, such as 2^-40 written out, would have reduced to 64 bits).
    bool operator()(const RealRepresentation_& real) const
    {
        std::string fraction = real.fractionDigits;
        fraction.erase(fraction.find_last_not_of('0') + 1);
        if (fraction.size() > kMaxExactFractionDigits)
            return false;
        Wide numerator = 0;
        if (!appendDigits(real.integerDigits, numerator) || !appendDigits(fraction, numerator))
            return false;
        Wide scale = 1;
        for (size_t i = 0; i < fraction.size(); ++i)
            scale *= 10;
        return makeRational(real.sign && *real.sign == '-', numerator, scale, out);
    }

    static bool appendDigits(const std::string& digits, Wide& value)
    {
        constexpr Wide kWideMax = ~Wide{0};
        for (const char digit : digits) {
            const auto next = static_cast<unsigned>(digit - '0');
            if (value > (kWideMax - next) / 10)
                return false;
            value = value * 10 + next;
        }
        return true;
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
