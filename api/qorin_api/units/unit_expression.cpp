#include "qorin_api/units/unit_expression.h"

#include <stdexcept>

namespace units {
namespace {

constexpr size_t kDimensionCount = 8;
constexpr const char* kBaseSymbols[kDimensionCount] = {"m", "kg", "s", "A", "K", "mol", "cd", "rad"};

constexpr char32_t kSuperscriptDigits[10] = {U'\u2070', U'\u00B9', U'\u00B2', U'\u00B3', U'\u2074',
                                             U'\u2075', U'\u2076', U'\u2077', U'\u2078', U'\u2079'};
constexpr char32_t kSuperscriptMinus = U'\u207B';

// The superscript form of an exponent, as code points.
std::u32string superscript(int32_t exponent)
{
    const std::string digits = std::to_string(exponent);
    std::u32string text;
    for (const char c : digits)
        text += c == '-' ? kSuperscriptMinus : kSuperscriptDigits[c - '0'];
    return text;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Malformed sequences become U+FFFD.
std::wstring decodeUtf8(std::string_view text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out += valid ? static_cast<wchar_t>(c) : L'\uFFFD';
        i += valid ? length : 1;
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
    for (const char32_t c : superscript(exponent))
        appendUtf8(text, c);
    return text;
}

std::wstring superscriptWide(int32_t exponent)
{
    const std::u32string text = superscript(exponent);
    return std::wstring(text.begin(), text.end());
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
