#include "qorin_api/math_expr/number_literal.h"

// The only translation unit of math_expr that includes Spirit: number literals must read
// exactly as Spirit's real-number parser reads them, values and rejected texts alike.
// Its real parser leaves a local uninitialised on paths that never read it.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/spirit/include/qi_parse.hpp>
#include <boost/spirit/include/qi_real.hpp>

namespace math_expr::parser {

namespace {

template <class T>
struct normal_real_policies : boost::spirit::qi::real_policies<T> {
    template <class Iterator, class Attribute>
    static bool parse_nan(Iterator&, const Iterator&, Attribute&)
    {
        return false;
    }

    template <class Iterator, class Attribute>
    static bool parse_inf(Iterator&, const Iterator&, Attribute&)
    {
        return false;
    }
};

const boost::spirit::qi::real_parser<double, normal_real_policies<double>> numberLiteral;

} // namespace

bool readNumberLiteral(const char32_t*& first, const char32_t* last, double& value)
{
    // The real parser may advance past a literal it then rejects (an exponent too large).
    const char32_t* position = first;
    double parsed = 0.0;
    if (!boost::spirit::qi::parse(position, last, numberLiteral, parsed))
        return false;
    first = position;
    value = parsed;
    return true;
}

} // namespace math_expr::parser

#pragma GCC diagnostic pop
