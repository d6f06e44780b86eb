// Unit expressions: the written forms of dimension vectors.

#include "fuzz_target.h"

#include "qorin_api/units/unit_expression.h"
#include "uni/utf8.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace fuzz_unit_expression {

bool isUtf8(const std::string& text)
{
    std::u32string decoded;
    std::size_t valid = 0;
    return uni::decodeUtf8(text, decoded, valid);
}

} // namespace fuzz_unit_expression

QN_FUZZ_TARGET(unit_expression)
{
    using namespace fuzz_unit_expression;
    // The input is a dimension vector of 32-bit exponents; short ones are refused.
    std::vector<int32_t> exponents(size / sizeof(int32_t));
    // An input under four bytes leaves the vector empty, and its data() may then be null, which
    // memcpy must not be given. Leftover bytes are dropped: 35 bytes make eight exponents and
    // three go unread.
    if (!exponents.empty())
        std::memcpy(exponents.data(), data, exponents.size() * sizeof(int32_t));
    units::UnitExpression terms;
    try {
        terms = units::splitTerms(exponents);
    } catch (const std::invalid_argument&) {
        // A refusal is right only for fewer than eight exponents or for the lowest int32_t among
        // the first eight, whose negation does not fit the type. The size test stands first
        // because begin() + 8 is undefined on a shorter vector.
        FUZZ_CHECK(exponents.size() < 8 ||
                   std::find(exponents.begin(), exponents.begin() + 8, std::numeric_limits<int32_t>::min()) !=
                       exponents.begin() + 8);
        return 0;
    }
    // Both sides carry positive exponents; the side alone tells the sign.
    for (const auto* side : {&terms.numerator, &terms.denominator})
        for (const units::UnitTerm& term : *side)
            FUZZ_CHECK(term.exponent >= 1);

    FUZZ_CHECK(isUtf8(units::formatTermsUtf8(terms.numerator, terms.denominator)));
    FUZZ_CHECK(isUtf8(units::exponentsToUtf8(exponents)));
    FUZZ_CHECK(units::isAscii(units::formatTermsNarrow(terms.numerator, terms.denominator, false)));
    units::formatTermsNarrow(terms.numerator, terms.denominator, true);
    const std::wstring wide = units::formatTermsWide(terms.numerator, terms.denominator);
    FUZZ_CHECK(isUtf8(uni::toUtf8(wide)));
    // Exponents after the eighth are written too, so the lowest int32_t can still arrive here.
    for (const int32_t exponent : exponents) {
        FUZZ_CHECK(isUtf8(units::superscriptUtf8(exponent)));
        FUZZ_CHECK(uni::toUtf8(units::superscriptWide(exponent)) == units::superscriptUtf8(exponent));
        units::exponentLatin1(exponent);
    }
    return 0;
}
