#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace units {

// One factor of a unit expression; the exponent is 1 or more.
struct UnitTerm {
    std::string symbol;
    int32_t exponent;

    bool operator==(const UnitTerm&) const = default;
};

using UnitTerms = std::vector<UnitTerm>;

struct UnitExpression {
    UnitTerms numerator;
    UnitTerms denominator; // negative dimension exponents, with their magnitude
};

// Terms of a dimension vector (m, kg, s, A, K, mol, cd, rad); reads its first 8 entries and
// raises std::invalid_argument for fewer, or for an exponent of -2^31 (no int32 magnitude).
UnitExpression splitTerms(std::span<const int32_t> exponents);

// (m²·kg)∕(s³·A), ¹∕s
std::string formatTermsUtf8(const UnitTerms& numerator, const UnitTerms& denominator);
// (m2*kg)/(s3*A) in ASCII; Latin-1 writes its superscripts for 1 to 3 and its middle dot.
std::string formatTermsNarrow(const UnitTerms& numerator, const UnitTerms& denominator, bool latin1);
// (m² kg)/(s³ A), ⅟/s
std::wstring formatTermsWide(const UnitTerms& numerator, const UnitTerms& denominator);
std::string exponentsToUtf8(std::span<const int32_t> exponents);

// Superscript digits, with a superscript minus when negative: ¹⁰, ⁻².
std::string superscriptUtf8(int32_t exponent);
std::wstring superscriptWide(int32_t exponent);
// Latin-1 has superscripts for 1, 2 and 3 only; decimal digits otherwise, "-" when negative.
std::string exponentLatin1(int32_t exponent);

bool isAscii(std::string_view text);

} // namespace units
