#include "qorin_api/top_level_api/channels/ai_props/ai_lookup_table_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace ai_lookup_table_text {

constexpr int kDecimal = 0;
constexpr int kHexadecimal = 1;
constexpr int kFloat = 2;
constexpr int kNone = 3;

constexpr int64_t kMinSample = -16777216;
constexpr int64_t kMaxSample = 16777215;
constexpr double kFloatScale = 8388607.0;

bool parseDecimal(std::string_view token, int* out)
{
    const bool plus = !token.empty() && token.front() == '+';
    if (plus)
        token.remove_prefix(1);
    if (token.empty() || (plus && token.front() == '-'))
        return false;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), *out);
    return error == std::errc() && end == token.data() + token.size();
}

bool parseFloat(std::string_view token, double* out)
{
    if (token.empty() || std::isspace(static_cast<unsigned char>(token.front())) != 0)
        return false;
    const char last = token.back();
    if (last == 'e' || last == 'E' || last == '+' || last == '-')
        return false;
    const std::string text(token);
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// The sample of a token read in the notation; nullopt when it does not read. *inWindow tells
// whether a read number lies in its window.
std::optional<int32_t> readSample(int format, std::string_view token, bool* inWindow)
{
    int number = 0;
    double value = 0.0;
    switch (format) {
    case kDecimal:
        if (!parseDecimal(token, &number))
            return std::nullopt;
        break;
    case kHexadecimal:
        if (!parseLookupHex(token, &number))
            return std::nullopt;
        break;
    default:
        if (!parseFloat(token, &value))
            return std::nullopt;
        *inWindow = value >= -1.0 && value <= 1.0;
        return *inWindow ? static_cast<int32_t>(std::trunc(value * kFloatScale)) : 0;
    }
    *inWindow = number >= kMinSample && number <= kMaxSample;
    return number;
}

} // namespace ai_lookup_table_text

bool parseLookupHex(std::string_view token, int* out)
{
    using namespace ai_lookup_table_text;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        token.remove_prefix(2);
    if (token.empty())
        return false;
    for (const char c : token)
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), *out, 16);
    return error == std::errc() && end == token.data() + token.size();
}

int nextLookupFormat(int current, std::string_view token)
{
    using namespace ai_lookup_table_text;
    int number = 0;
    double value = 0.0;
    if (current < kHexadecimal && parseLookupHex(token, &number))
        return kHexadecimal;
    if (current < kFloat && parseFloat(token, &value))
        return kFloat;
    return kNone;
}

bool parseLookupTable(std::string_view text, std::vector<int32_t>& samples)
{
    using namespace ai_lookup_table_text;
    int format = kDecimal;
    for (;;) {
        samples.clear();
        bool changed = false;
        size_t begin = 0;
        while (begin <= text.size() && !changed) {
            const size_t separator = std::min(text.find(';', begin), text.size());
            const std::string_view token = text.substr(begin, separator - begin);
            begin = separator + 1;
            if (token.empty())
                continue;
            bool inWindow = false;
            if (const std::optional<int32_t> sample = readSample(format, token, &inWindow)) {
                if (!inWindow)
                    return false;
                samples.push_back(*sample);
                continue;
            }
            format = nextLookupFormat(format, token);
            if (format == kNone)
                return false;
            changed = true;
        }
        if (!changed)
            return true;
    }
}

size_t lookupSampleCount(std::string_view text)
{
    size_t count = 0;
    for (size_t begin = 0; begin <= text.size();) {
        const size_t separator = std::min(text.find(';', begin), text.size());
        count += separator > begin ? 1 : 0;
        begin = separator + 1;
    }
    return count;
}
