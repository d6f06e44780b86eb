#include "qorin_api/units/unit_expression.h"

#include "uni/utf8.h"

#include <limits>
#include <stdexcept>

namespace units {
namespace {

constexpr size_t kDimensionCount = 8;
constexpr const char* kBaseSymbols[kDimensionCount] = {"m", "kg", "s", "A", "K", "mol", "cd", "rad"};

constexpr const char* kSuperscriptDigitsUtf8[10] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                                   "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
constexpr wchar_t kSuperscriptDigitsWide[10] = {L'\u2070', L'\u00B9', L'\u00B2', L'\u00B3', L'\u2074',
                                                L'\u2075', L'\u2076', L'\u2077', L'\u2078', L'\u2079'};

// Malformed sequences become U+FFFD, one byte at a time.
std::wstring decodeUtf8(std::string_view text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t length = uni::decodeUtf8Char(text, i, c);
        out += length != 0 ? static_cast<wchar_t>(c) : L'\uFFFD';
        i += length != 0 ? length : 1;
    }
    return out;
}

// The texts that distinguish the three forms.
template <class String>
struct Notation {
    String numeratorOneAlone;      // an empty numerator without denominator
    String numeratorOneOverTerms;  // an empty numerator before a denominator
    String separator;
    String quotient;
    String (*symbol)(const std::string&);
    String (*exponent)(int32_t); // asked for exponents of 2 or more
};

template <class String>
void appendTerms(String& out, const UnitTerms& terms, bool parenthesised, const Notation<String>& notation)
{
    using Char = typename String::value_type;
    if (parenthesised)
        out += Char('(');
    for (size_t i = 0; i < terms.size(); ++i) {
        if (i != 0)
            out += notation.separator;
        out += notation.symbol(terms[i].symbol);
        if (terms[i].exponent > 1)
            out += notation.exponent(terms[i].exponent);
    }
    if (parenthesised)
        out += Char(')');
}

template <class String>
String formatTerms(const UnitTerms& numerator, const UnitTerms& denominator, const Notation<String>& notation)
{
    String out;
    if (numerator.empty())
        out = denominator.empty() ? notation.numeratorOneAlone : notation.numeratorOneOverTerms;
    else
        appendTerms(out, numerator, !denominator.empty() && numerator.size() > 1, notation);
    if (!denominator.empty()) {
        out += notation.quotient;
        appendTerms(out, denominator, denominator.size() > 1, notation);
    }
    return out;
}

std::string sameBytes(const std::string& symbol)
{
    return symbol;
}

std::string decimalDigits(int32_t exponent)
{
    return std::to_string(exponent);
}

} // namespace

UnitExpression splitTerms(std::span<const int32_t> exponents)
{
    if (exponents.size() < kDimensionCount)
        throw std::invalid_argument("a dimension vector has 8 exponents");
    UnitExpression expression;
    for (size_t i = 0; i < kDimensionCount; ++i) {
        const int32_t exponent = exponents[i];
        // The denominator holds magnitudes, and the lowest int32 has none that fits.
        if (exponent == std::numeric_limits<int32_t>::min())
            throw std::invalid_argument("a dimension exponent is out of range");
        if (exponent > 0)
            expression.numerator.push_back({kBaseSymbols[i], exponent});
        else if (exponent < 0)
            expression.denominator.push_back({kBaseSymbols[i], -exponent});
    }
    return expression;
}

std::string formatTermsUtf8(const UnitTerms& numerator, const UnitTerms& denominator)
{
    static const Notation<std::string> utf8 {"\u00B9", "\u00B9", "\u00B7", "\u2215", sameBytes, superscriptUtf8};
    return formatTerms(numerator, denominator, utf8);
}

std::string formatTermsNarrow(const UnitTerms& numerator, const UnitTerms& denominator, bool latin1)
{
    static const Notation<std::string> ascii {"1", "1", "*", "/", sameBytes, decimalDigits};
    static const Notation<std::string> latin {"1", "1", "\xB7", "/", sameBytes, exponentLatin1};
    return formatTerms(numerator, denominator, latin1 ? latin : ascii);
}

std::wstring formatTermsWide(const UnitTerms& numerator, const UnitTerms& denominator)
{
    static const Notation<std::wstring> wide {
        L"1", L"\u215F", L" ", L"/", [](const std::string& symbol) { return decodeUtf8(symbol); }, superscriptWide};
    return formatTerms(numerator, denominator, wide);
}

std::string exponentsToUtf8(std::span<const int32_t> exponents)
{
    const UnitExpression expression = splitTerms(exponents);
    return formatTermsUtf8(expression.numerator, expression.denominator);
}

std::string superscriptUtf8(int32_t exponent)
{
    std::string text;
    for (const char c : std::to_string(exponent))
        text += c == '-' ? "\u207B" : kSuperscriptDigitsUtf8[c - '0'];
    return text;
}

std::wstring superscriptWide(int32_t exponent)
{
    std::wstring text;
    for (const char c : std::to_string(exponent))
        text += c == '-' ? L'\u207B' : kSuperscriptDigitsWide[c - '0'];
    return text;
}

std::string exponentLatin1(int32_t exponent)
{
    switch (exponent) {
    case 1:
        return "\xB9";
    case 2:
        return "\xB2";
    case 3:
        return "\xB3";
    default:
        return std::to_string(exponent);
    }
}

bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0x80) != 0)
            return false;
    }
    return true;
}

} // namespace units
