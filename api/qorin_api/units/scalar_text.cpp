#include "qorin_api/units/scalar_text.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int32_t kErrCommandInvalid = 100009; // ERR_COMMAND_INVALID
constexpr uint32_t kNeutralSymbolsOnly = 0xFFFFFFFFu;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The length of the decimal number at the start of the text, white space before it included:
// a sign, digits with a point, and an exponent only together with its digits, so that "5e V"
// is 5 followed by the word "e V". 0 when the text starts with no number.
size_t numberLength(const char* text)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    size_t digits = 0;
    for (; isDigit(*p); ++p)
        ++digits;
    if (*p == '.')
        for (++p; isDigit(*p); ++p)
            ++digits;
    if (digits == 0)
        return 0;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (isDigit(*exponent)) {
            while (isDigit(*exponent))
                ++exponent;
            p = exponent;
        }
    }
    return static_cast<size_t>(p - text);
}

// A number and the unit written behind it, blanks around the unit dropped; nullopt for a text
// that starts with no number. The unit is empty for a bare number.
struct NumberAndUnit {
    std::string number;
    std::string unit;
};

std::optional<NumberAndUnit> splitNumber(const char* text)
{
    const size_t length = numberLength(text);
    if (length == 0)
        return std::nullopt;
    const char* unit = text + length;
    while (isBlank(*unit))
        ++unit;
    const char* unitEnd = unit + std::strlen(unit);
    while (unitEnd != unit && std::isspace(static_cast<unsigned char>(unitEnd[-1])))
        --unitEnd;
    return NumberAndUnit {std::string(text, length), std::string(unit, unitEnd)};
}

// "Off" or "Auto" named by the first word of the text, as its float value.
std::optional<float> symbolValue(const char* text, fpFloatStringLookup lookup)
{
    if (lookup == nullptr)
        return std::nullopt;
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const char* end = text;
    while (*end != '\0' && !std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    const std::string word(text, end);
    const auto value = static_cast<float>(lookup(word.c_str(), kNeutralSymbolsOnly));
    if (value == static_cast<float>(SYMBOL_OFF) || value == static_cast<float>(SYMBOL_AUTO))
        return value;
    return std::nullopt;
}

// Parses one bound of a range: with unit, or else as a plain float.
bool parseBound(const std::string& text, Scalar& out, fpFloatStringLookup lookup)
{
    if (parseScalarText(&out, text.c_str(), lookup) != nullptr)
        return true;
    float value = 0.0f;
    if (parseFloatText(&value, text.c_str(), lookup) == nullptr)
        return false;
    out = {value, UNIT_INVALID};
    return true;
}

struct RangeParts {
    std::string first;
    std::optional<std::string> second; // absent when there is no ".." or nothing follows it
};

RangeParts splitRange(const std::string& text)
{
    const size_t dots = text.find("..");
    if (dots == std::string::npos)
        return {text, std::nullopt};
    RangeParts parts {text.substr(0, dots), text.substr(dots + 2)};
    if (parts.second->empty())
        parts.second.reset();
    return parts;
}

std::string formatBound(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", 9, static_cast<double>(value));
    return text;
}

std::string formatBounds(float low, float high)
{
    return formatBound(low) + ".." + formatBound(high);
}

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Matches "<prefix>[asUnit(<word>)]" as a whole; the prefix ignoring ASCII case.
std::optional<std::string> asUnitWord(const std::string& prefix, const char* text)
{
    static constexpr char kOpen[] = "[asUnit(";
    static constexpr char kClose[] = ")]";
    const size_t length = std::strlen(text);
    if (length < prefix.size() || ::strncasecmp(text, prefix.c_str(), prefix.size()) != 0)
        return std::nullopt;
    const char* rest = text + prefix.size();
    if (std::strncmp(rest, kOpen, sizeof kOpen - 1) != 0)
        return std::nullopt;
    const char* word = rest + sizeof kOpen - 1;
    const char* end = word;
    while (isWordCharacter(*end))
        ++end;
    if (end == word || std::strcmp(end, kClose) != 0)
        return std::nullopt;
    return std::string(word, end);
}

bool truncatesToSpecialCode(float value)
{
    if (!(std::fabs(value) < 2147483648.0f))
        return false;
    const auto code = static_cast<uint32_t>(static_cast<int32_t>(value));
    return code == SYMBOL_PARAM_NOT_KNOWN || code == SYMBOL_AUTO || code == SYMBOL_PARAM_NOT_USED ||
           code == SYMBOL_OFF;
}

} // namespace

Scalar* parseScalarText(Scalar* out, const char* text, fpFloatStringLookup lookup)
{
    if (out == nullptr)
        return nullptr;
    *out = {};
    if (text == nullptr)
        return nullptr;
    if (const std::optional<NumberAndUnit> parsed = splitNumber(text)) {
        const float number = std::strtof(parsed->number.c_str(), nullptr);
        if (parsed->unit.empty()) {
            *out = {number, UNIT_INVALID};
            return out;
        }
        // A unit the table does not know would make the number mean anything.
        const int32_t code = unitCodeFromName(parsed->unit);
        if (code == UNIT_INVALID)
            return nullptr;
        *out = {number, code};
        return out;
    }
    const std::optional<float> symbol = symbolValue(text, lookup);
    if (!symbol)
        return nullptr;
    *out = {*symbol, UNIT_PLAIN};
    return out;
}

float* parseFloatText(float* out, const char* text, fpFloatStringLookup lookup)
{
    if (out == nullptr)
        return nullptr;
    *out = 0.0f;
    if (text == nullptr)
        return nullptr;
    if (const size_t length = numberLength(text); length != 0 && text[length] == '\0') {
        *out = std::strtof(text, nullptr);
        return out;
    }
    const std::optional<float> symbol = symbolValue(text, lookup);
    if (!symbol)
        return nullptr;
    *out = *symbol;
    return out;
}

Scalar parseScalar(const char* text, fpFloatStringLookup lookup)
{
    Scalar result;
    if (parseScalarText(&result, text, lookup) == nullptr)
        return {};
    return result;
}

std::optional<float> parseNumberIn(const char* text, int32_t unit)
{
    if (text == nullptr)
        return std::nullopt;
    const std::optional<NumberAndUnit> parsed = splitNumber(text);
    if (!parsed)
        return std::nullopt;
    if (parsed->unit.empty())
        return std::strtof(parsed->number.c_str(), nullptr);
    const Scalar written {1.0f, unitCodeFromName(parsed->unit)};
    if (written.unit == UNIT_INVALID || !written.hasKind(unit))
        return std::nullopt;
    // From the text's own digits, so that "0.001 MHz" is 1000 Hz to the last bit.
    const double number = std::strtod(parsed->number.c_str(), nullptr);
    return static_cast<float>(number * std::pow(10.0, Scalar::exponentOf(written.unit) - Scalar::exponentOf(unit)));
}

Scalar* parseScalarRangeText(Scalar* low, Scalar* high, const std::string& text, fpFloatStringLookup lookup)
{
    if (low == nullptr || high == nullptr)
        return nullptr;
    *low = {};
    *high = {};
    if (text.empty())
        return nullptr;
    const RangeParts parts = splitRange(text);
    Scalar first;
    Scalar second;
    if (!parseBound(parts.first, first, lookup) || (parts.second && !parseBound(*parts.second, second, lookup)))
        return nullptr;
    if (first.unit == UNIT_PLAIN) {
        *low = first;
        *high = first;
        return low;
    }
    if (!first.isValid() && !second.isValid())
        return nullptr;
    if (!second.isValid()) {
        // A single value x stands for -x..x.
        if (second.value != 0.0f || std::isnan(second.value))
            second.unit = first.unit;
        else
            second = {-first.value, first.unit};
    }
    if (!first.isValid())
        first.unit = second.unit;
    if (!first.hasKind(second.unit))
        return nullptr;
    if (first < second) {
        *low = first;
        *high = second;
    } else {
        *low = second;
        *high = first;
    }
    return low;
}

std::pair<Scalar, Scalar> parseScalarRange(const std::string& text, fpFloatStringLookup lookup, bool* ok)
{
    if (ok == nullptr)
        return {};
    Scalar low;
    Scalar high;
    *ok = parseScalarRangeText(&low, &high, text, lookup) != nullptr;
    if (!*ok)
        return {};
    if (low > high)
        std::swap(low, high);
    return {low, high};
}

std::pair<Scalar, Scalar> parseScalarRange(const std::string& text, fpFloatStringLookup lookup)
{
    bool ok = false;
    return parseScalarRange(text, lookup, &ok);
}

float* parseFloatRangeText(float* low, float* high, const char* text, fpFloatStringLookup lookup)
{
    if (low == nullptr || high == nullptr || text == nullptr)
        return nullptr;
    const RangeParts parts = splitRange(text);
    float first = 0.0f;
    float second = 0.0f;
    const bool firstParsed = parseFloatText(&first, parts.first.c_str(), lookup) != nullptr;
    const bool secondParsed = parts.second && parseFloatText(&second, parts.second->c_str(), lookup) != nullptr;
    if (firstParsed && !secondParsed)
        second = -first;
    else if (!firstParsed && secondParsed)
        first = -second;
    else if (!firstParsed)
        return nullptr;
    if (isSpecialValue(first)) {
        *low = first;
        *high = first;
    } else {
        *low = std::min(first, second);
        *high = std::max(first, second);
    }
    return low;
}

std::string formatScalar(const Scalar& scalar)
{
    char text[48];
    std::snprintf(text, sizeof text, "%G ", static_cast<double>(scalar.value));
    return text + std::string(unitName(scalar.unit));
}

std::string formatScalarRangeText(const Scalar& a, const Scalar& b, std::string& unitText)
{
    unitText.clear();
    if (!a.isValid() && !b.isValid())
        return b.value < a.value ? formatBounds(b.value, a.value) : formatBounds(a.value, b.value);
    if (!a.isValid() || !b.isValid())
        return {};
    const float unitOfA = Scalar {1.0f, a.unit}.toBaseUnit().value;
    const float unitOfB = Scalar {1.0f, b.unit}.toBaseUnit().value;
    const int32_t common = unitOfA > unitOfB ? a.unit : b.unit;
    const bool ordered = !(a > b);
    const Scalar low = (ordered ? a : b).convertTo(common);
    const Scalar high = (ordered ? b : a).convertTo(common);
    if (!low.isValid() || !high.isValid())
        return {};
    unitText = unitName(common);
    return formatBounds(low.value, high.value);
}

std::string formatScalarRange(const Scalar& a, const Scalar& b)
{
    std::string unitText;
    std::string range = formatScalarRangeText(a, b, unitText);
    return range + unitText;
}

int32_t parseAsUnitAnnotation(const std::string& prefix, const char* text, const Scalar& value, float* out)
{
    if (text == nullptr || out == nullptr)
        return kErrCommandInvalid;
    const std::optional<std::string> word = asUnitWord(prefix, text);
    if (!word)
        return kErrCommandInvalid;
    if (truncatesToSpecialCode(value.value) || ::strcasecmp(word->c_str(), "NoUnit") == 0) {
        *out = value.value;
        return 0;
    }
    const int32_t unit = unitCodeFromName(*word);
    if (unit == UNIT_INVALID || value.unit == UNIT_INVALID || !value.hasKind(unit))
        return kErrCommandInvalid;
    *out = value.convertTo(unit).value;
    return 0;
}
