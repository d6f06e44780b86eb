#include "qorin_api/top_level_api/parameters/api_props/calculated_limits.h"

#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/api_props/availability_checker.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <regex>
#include <utility>

namespace calculated_limits_detail {

constexpr double kNoLimit = std::numeric_limits<double>::quiet_NaN();

const std::regex& limitCall()
{
    static const std::regex expression(R"((min|max)\('([a-zA-Z0-9_]*)',\s+([0-9]*)\))", std::regex::ECMAScript);
    return expression;
}

bool skipDigits(const char*& p)
{
    const char* start = p;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    return p != start;
}

// An optional sign, digits with an optional decimal point, an optional exponent: the whole
// text, else NaN ("inf", "nan", hexadecimal and blanks are no such number).
double wholeNumber(const std::string& text)
{
    const char* p = text.c_str();
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = skipDigits(p);
    if (*p == '.') {
        ++p;
        digits = skipDigits(p) || digits;
    }
    if (!digits)
        return kNoLimit;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!skipDigits(p))
            return kNoLimit;
    }
    return *p == '\0' ? std::strtod(text.c_str(), nullptr) : kNoLimit;
}

// A plain limit: a decimal integer of 32 bits, a minus sign wrapping it modulo 2^32.
std::optional<uint32_t> plainLimit(const ValueVariant* attribute)
{
    if (attribute == nullptr)
        return std::nullopt;
    const std::string text = attribute->toString();
    const char* p = text.c_str();
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '\0')
        return std::nullopt;
    uint64_t value = 0;
    for (; *p != '\0'; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    const auto word = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0U - word) : word;
}

std::string textOf(const ValueVariant* attribute)
{
    return attribute != nullptr ? attribute->toString() : std::string();
}

} // namespace calculated_limits_detail

using namespace calculated_limits_detail;

double EvaluateLimitExpression(AvailabilityChecker& checker, const std::string& text)
{
    std::smatch call;
    if (!std::regex_match(text, call, limitCall()))
        return wholeNumber(text);
    const std::string constantText = call[3].str();
    if (constantText.empty())
        return kNoLimit;
    const double constant = std::strtod(constantText.c_str(), nullptr);
    const double variable = checker.value(call[2].str());
    if (call[1].str() == "min")
        return constant < variable ? constant : variable;
    return constant > variable ? constant : variable;
}

void CollectReferencedSettings(const SettingMap& settings, SettingMap& list, const std::string& text)
{
    for (const auto& [name, setting] : settings) {
        if (list.count(name) != 0)
            continue;
        if (text.find("'" + name + "'") != std::string::npos)
            list.emplace(name, setting);
    }
}

bool IsWithinProgLimits(int nBoardNo, const Prop::Property& node, uint32_t value)
{
    const auto requested = static_cast<float>(value);
    if (!HasProgLimits(node))
        return prop_util::findElementIndex(node.getElements(), ValueVariant(requested)) >= 0;
    const ValueVariant* minText = node.getAttributes().find("ProgMin");
    const ValueVariant* maxText = node.getAttributes().find("ProgMax");
    float low = 0.0F;
    float high = 0.0F;
    if (prop_util::getAttribute(&node, "Calculated") == nullptr) {
        const auto min = plainLimit(minText);
        const auto max = plainLimit(maxText);
        if (min && max) {
            low = static_cast<float>(*min);
            high = static_cast<float>(*max);
        }
    } else {
        SettingMap referenced;
        CollectReferencedSettings(node.getSettings(), referenced, textOf(minText));
        CollectReferencedSettings(node.getSettings(), referenced, textOf(maxText));
        AvailabilityChecker checker;
        checker.setVariables(referenced, nBoardNo);
        low = static_cast<float>(EvaluateLimitExpression(checker, textOf(minText)));
        high = static_cast<float>(EvaluateLimitExpression(checker, textOf(maxText)));
    }
    if (low > high)
        std::swap(low, high);
    // A NaN limit compares false: it fails nothing on its side.
    return !(low > requested) && !(requested > high);
}
